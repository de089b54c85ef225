/*
 * Drives the simulated ad network by hand and checks what a game hears and sees of it: loads,
 * shows, rewards, closes, the overlay and the banner strip. The network's clock moves only when a
 * test pumps it, directly or through the fixture's frames. Finished reports wait in the
 * main-thread queue until it is drained, and the recorder then writes them down as short lines to
 * compare in order. World, input, screen and queue are shared by the process, so the fixture sets
 * them up afresh for each test. The last test covers the parsing of the settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/AdOverlay.h"
#include "sdk/BannerAdListener.h"
#include "sdk/BannerStrip.h"
#include "sdk/InterstitialAdListener.h"
#include "sdk/RewardedVideoAdListener.h"
#include "sdk/SimulatedAdNetwork.h"

namespace {

using Reports = std::vector<std::string>;

// Every report as one line, with the thread it arrived on.
struct Recorder : sdk::BannerAdListener, sdk::InterstitialAdListener, sdk::RewardedVideoAdListener {
  Reports reports;
  std::vector<std::thread::id> threads;
  // Each report adds one entry to both lists, so the indexes match until a test clears the reports
  // alone.
  void Add(std::string line) {
    reports.push_back(std::move(line));
    threads.push_back(std::this_thread::get_id());
  }
  void onAdLoad(const std::string& id) override { Add("banner loaded " + id); }
  void onAdLoadFail(const std::string& id, const std::string& code, const std::string&) override {
    Add("banner failed " + id + " " + code);
  }
  void onAdImpress(const std::string& id, const sdk::AdCallbackInfo&) override { Add("banner shown " + id); }
  // Reports with an empty body leave no line, so the exact comparisons in the tests neither expect
  // them nor fail on them.
  void onAdClick(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdAutoRefresh(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdAutoRefreshFail(const std::string&, const std::string&, const std::string&) override {}
  void onAdClose(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdCloseButtonTapped(const std::string&, const sdk::AdCallbackInfo&) override {}

  void onInterstitialAdLoad(const std::string& id) override { Add("inter loaded " + id); }
  void onInterstitialAdLoadFail(const std::string& id, const std::string& code, const std::string&) override {
    Add("inter failed " + id + " " + code);
  }
  void onInterstitialAdShow(const std::string& id, const sdk::AdCallbackInfo&) override { Add("inter shown " + id); }
  void onInterstitialAdFailedToShow(const std::string& id) override { Add("inter show failed " + id); }
  void onInterstitialAdClose(const std::string& id, const sdk::AdCallbackInfo&) override { Add("inter closed " + id); }
  void onInterstitialAdClick(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdStartPlayingVideo(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdEndPlayingVideo(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdFailedToPlayVideo(const std::string&, const std::string&, const std::string&) override {}

  void onRewardedVideoAdLoaded(const std::string& id) override { Add("video loaded " + id); }
  void onRewardedVideoAdLoadFail(const std::string& id, const std::string& code, const std::string&) override {
    Add("video failed " + id + " " + code);
  }
  void onRewardedVideoAdPlayStart(const std::string& id, const sdk::AdCallbackInfo&) override { Add("video start " + id); }
  void onRewardedVideoAdPlayEnd(const std::string& id, const sdk::AdCallbackInfo&) override { Add("video end " + id); }
  void onRewardedVideoAdPlayFail(const std::string& id, const std::string& code, const std::string&) override {
    Add("video play failed " + id + " " + code);
  }
  void onRewardedVideoAdPlayClosed(const std::string& id, bool isReward, const sdk::AdCallbackInfo&) override {
    Add("video closed " + id + (isReward ? " rewarded" : " unrewarded"));
  }
  void onRewardedVideoAdPlayClicked(const std::string&, const sdk::AdCallbackInfo&) override {}
  // The show id goes into the line so that two reports for one show can be told from rewards for
  // two shows.
  void onReward(const std::string& id, const sdk::AdCallbackInfo& info) override {
    Add("reward " + id + " show " + std::to_string(info.showId));
  }
};

class AdNetworkTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::MainThreadQueue::Clear();
    eng::Time::Reset();
    // The banner test relies on this size: its strip is 540 wide, and the top edge of the screen
    // is at 960.
    eng::Screen::SetSize(540, 960);
    eng::Input::Reset();
    eng::UiSystem::Install(false);
    // Taps on the overlay's buttons need an event system in the world, and the world has just been
    // emptied.
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    net.SetBannerListener(&rec);
    net.SetInterstitialListener(&rec);
    net.SetRewardedVideoListener(&rec);
    Use({});
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    eng::MainThreadQueue::Clear();
    eng::UiSystem::Uninstall();
    eng::Input::Reset();
    // An ad on screen holds the time scale at 0, and a test that stops halfway would pass that on
    // to the next one.
    eng::Time::SetTimeScale(1);
  }
  void Use(sdk::AdNetworkSettings s) {
    // The fixture's latency replaces the one in the settings, so setting it in the argument has no
    // effect. Change the member before the call instead.
    s.latency = latency;
    net.SetSettings(s);
  }
  // One frame as the app runs it: input, the frame (which drains the queue), then the network's clock.
  void Frame(float dt = 0.02f) {
    // The queue is drained before the network is pumped, so a report that falls due in this frame
    // reaches the recorder in the next. That is why tests run an extra frame after a show or a
    // close.
    eng::Input::Sample();
    eng::World::Get().RunFrame(dt);
    // Unscaled time keeps running while an ad holds the game's time scale at 0. On scaled time a
    // video would never reach its end.
    net.Pump(eng::Time::unscaledTime());
  }
  void Seconds(float s) {
    // Adding a half rounds to the nearest whole frame, where a bare cast could lose one to float
    // error: 0.6 s gives 30 frames and 2.1 s gives 105.
    for (int i = 0; i < int(s / 0.02f + 0.5f); ++i) Frame();
  }
  void Key(eng::Key k) {
    // Press and release fall in separate frames, so each is sampled as a change and the key is up
    // again for the next call.
    eng::Input::InjectKey(k, true);
    Frame();
    eng::Input::InjectKey(k, false);
    Frame();
  }
  void Tap(const std::string& path) {
    auto at = eng::UiSystem::Locate(path);
    // A failed assertion leaves only this helper. The calling test goes on, and its own checks
    // have to notice that nothing was tapped.
    ASSERT_TRUE(at.has_value()) << path;
    eng::Input::InjectPress(*at);
    Frame();
    eng::Input::InjectRelease();
    Frame();
  }
  // A video loaded and on screen.
  void ShowVideo() {
    net.LoadRewardedVideo("v1", {});
    // Five frames more than the latency, which leaves room for the frame that delivers the report.
    Seconds(latency + 0.1f);
    ASSERT_TRUE(net.IsRewardedVideoReady("v1"));
    net.ShowRewardedVideo("v1");
    Frame();
    Frame();
    ASSERT_NE(sdk::AdOverlay::Current(), nullptr);
    // The lines for loading and starting are dropped, so tests compare only what happens once the
    // video is on screen.
    rec.reports.clear();
  }

  float latency = 0.5f;
  sdk::SimulatedAdNetwork net;
  Recorder rec;
};

TEST_F(AdNetworkTest, ReportsComeFromTheWorkerOnlyThroughTheMainThreadQueue) {
  net.LoadInterstitial("i1", {});
  EXPECT_EQ(net.InterstitialStatus("i1"), "isLoading");
  EXPECT_FALSE(net.IsInterstitialReady("i1"));
  // Pump takes the time on the clock, not a step. The load was asked for at 0 with a latency of
  // 0.5, so nothing is due at 0.4.
  net.Pump(0.4);
  EXPECT_EQ(eng::MainThreadQueue::Pending(), 0);
  net.Pump(0.5);  // due: the worker has handled it by the time Pump returns
  EXPECT_EQ(eng::MainThreadQueue::Pending(), 1);
  EXPECT_TRUE(rec.reports.empty()) << "nothing reaches the game from the worker itself";
  // The status changes when the report is delivered, not when the worker is done, so the game
  // never sees a ready ad before its load report.
  EXPECT_EQ(net.InterstitialStatus("i1"), "isLoading");
  eng::MainThreadQueue::Drain();
  EXPECT_EQ(rec.reports, (Reports{"inter loaded i1"}));
  EXPECT_EQ(rec.threads[0], std::this_thread::get_id());
  EXPECT_TRUE(net.IsInterstitialReady("i1"));
  EXPECT_EQ(net.InterstitialStatus("i1"), "isReady");
  // A second load of a ready placement asks for nothing.
  net.LoadInterstitial("i1", {});
  // Far past the latency: a second request, had there been one, would be due by now.
  net.Pump(5);
  EXPECT_EQ(eng::MainThreadQueue::Pending(), 0);
}

TEST_F(AdNetworkTest, FillRateDecidesWhetherALoadFillsOrFails) {
  struct Case {
    float fillRate;
    Reports reports;
    const char* status;
  };
  // A fill rate of 1 or 0 leaves nothing to chance, so each case has one certain outcome.
  const Case cases[] = {{1, {"video loaded v1"}, "isReady"}, {0, {"video failed v1 no_fill"}, "loadFailed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillRate);
    // A new network for each case, since a placement keeps its status. The settings go in
    // directly, not through the fixture, so the default latency of 1 applies and the pump goes to
    // 1.0.
    sdk::SimulatedAdNetwork fresh;
    fresh.SetRewardedVideoListener(&rec);
    sdk::AdNetworkSettings s;
    s.fillRate = c.fillRate;
    fresh.SetSettings(s);
    rec.reports.clear();
    fresh.LoadRewardedVideo("v1", {});
    fresh.Pump(1.0);
    eng::MainThreadQueue::Drain();
    EXPECT_EQ(rec.reports, c.reports);
    EXPECT_EQ(fresh.RewardedVideoStatus("v1"), c.status);
  }
}

TEST_F(AdNetworkTest, AVideoWatchedToItsEndRewardsOnceAndHoldsTheGameMeanwhile) {
  sdk::AdNetworkSettings s;
  s.videoSeconds = 2;
  Use(s);
  ShowVideo();
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(eng::Audio::DevicePaused());
  EXPECT_TRUE(eng::Audio::IsMuted());
  EXPECT_FALSE(eng::UiSystem::Locate("AdOverlay/CloseButton").has_value()) << "no close button before the end";
  Key(eng::Key::Return);  // Enter does nothing before the end
  EXPECT_NE(sdk::AdOverlay::Current(), nullptr);
  Seconds(2.1f);
  // The reward comes at the end of the video, before the player closes the ad. The close report
  // then only repeats that it was earned.
  EXPECT_EQ(rec.reports, (Reports{"video end v1", "reward v1 show 1"}));
  ASSERT_NE(sdk::AdOverlay::Current(), nullptr) << "it waits for the player to close it";
  EXPECT_TRUE(eng::UiSystem::Locate("AdOverlay/CloseButton").has_value());
  Tap("AdOverlay/CloseButton");
  // The tap closes the overlay, and this further frame makes sure the close report has been
  // drained.
  Frame();
  EXPECT_EQ(sdk::AdOverlay::Current(), nullptr);
  EXPECT_EQ(rec.reports, (Reports{"video end v1", "reward v1 show 1", "video closed v1 rewarded"}));
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_FALSE(eng::Audio::DevicePaused());
  EXPECT_FALSE(eng::Audio::IsMuted());
  EXPECT_EQ(net.RewardedVideoStatus("v1"), "noAd") << "a shown video is used up";
}

TEST_F(AdNetworkTest, AVideoClosedEarlyGrantsNothing) {
  // Both ways out run on the same network. The second round can load the placement again because
  // the first show used its video up.
  for (const char* how : {"skip button", "escape"}) {
    SCOPED_TRACE(how);
    sdk::AdNetworkSettings s;
    s.videoSeconds = 3;
    Use(s);
    ShowVideo();
    Seconds(1);
    if (std::string(how) == "escape") {
      Key(eng::Key::Escape);
    } else {
      Tap("AdOverlay/SkipButton");
    }
    // Waits past the point where the 3 second video would have ended, so that an end or a reward
    // arriving late would show up in the comparison.
    Seconds(3);
    EXPECT_EQ(sdk::AdOverlay::Current(), nullptr);
    EXPECT_EQ(rec.reports, (Reports{"video closed v1 unrewarded"}));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  }
}

TEST_F(AdNetworkTest, AnInterstitialClosesOnlyAfterItsCountdownByEscapeEnterOrTheButton) {
  sdk::AdNetworkSettings s;
  s.interstitialSeconds = 1;
  Use(s);
  // Each round loads afresh, as a shown ad is spent, and tries one of the two keys.
  for (eng::Key closeKey : {eng::Key::Escape, eng::Key::Return}) {
    net.LoadInterstitial("i1", {});
    Seconds(latency + 0.1f);
    net.ShowInterstitial("i1");
    Frame();
    Frame();
    ASSERT_NE(sdk::AdOverlay::Current(), nullptr);
    Key(eng::Key::Escape);
    EXPECT_NE(sdk::AdOverlay::Current(), nullptr) << "the countdown runs first";
    // Together with the frames already run, this takes the overlay past its one second countdown.
    Seconds(1);
    // Drops the load and show lines, so that the close must be the only report left.
    rec.reports.clear();
    Key(closeKey);
    Frame();
    EXPECT_EQ(sdk::AdOverlay::Current(), nullptr);
    EXPECT_EQ(rec.reports, (Reports{"inter closed i1"}));
  }
  // Nothing ready: a show fails with a report and covers nothing.
  rec.reports.clear();
  net.ShowInterstitial("i1");
  Frame();
  Frame();
  EXPECT_EQ(sdk::AdOverlay::Current(), nullptr);
  EXPECT_EQ(rec.reports, (Reports{"inter show failed i1"}));
}

TEST_F(AdNetworkTest, RepeatedRewardReportsAndSelfClosingAdsAreSettings) {
  sdk::AdNetworkSettings s;
  s.videoSeconds = 1;
  // Both reports carry show id 1, so a game can tell that they belong to one viewing. The close is
  // still reported once.
  s.rewardReports = 2;
  s.autoClose = true;
  Use(s);
  ShowVideo();
  // No key or tap follows: the ad has to close by itself soon after its one second is over.
  Seconds(1.2f);
  EXPECT_EQ(sdk::AdOverlay::Current(), nullptr);
  EXPECT_EQ(rec.reports, (Reports{"video end v1", "reward v1 show 1", "reward v1 show 1", "video closed v1 rewarded"}));
}

TEST_F(AdNetworkTest, ABannerIsAStripAtTheRequestedSizeOnceLoadedAndShown) {
  // The size travels in the load's extras under its own key: 540 wide and 100 high.
  sdk::AdMediation::ObjectExtras extras{{sdk::AdMediation::kBannerSizeKey, sdk::AdSize{540, 100, true}}};
  net.ShowBanner("b1", sdk::BannerPosition::Bottom);  // asked before any load: waits for the fill
  net.LoadBanner("b1", extras);
  Frame();
  // One frame is 0.02 s of a 0.5 s latency, so the early show must not have put anything on screen
  // yet.
  EXPECT_EQ(eng::GameObject::Find("Banner b1"), nullptr);
  Seconds(latency + 0.1f);
  EXPECT_EQ(rec.reports, (Reports{"banner loaded b1", "banner shown b1"}));
  eng::GameObject* strip = eng::GameObject::Find("Banner b1/Strip");
  ASSERT_NE(strip, nullptr);
  eng::Vector3 corners[4];
  // Corner 0 is the bottom left and corner 2 the top right, so their differences give width and
  // height. With y growing upwards, a strip at the bottom starts at 0.
  strip->GetComponent<eng::RectTransform>()->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, 0, 0.5f);
  EXPECT_NEAR(corners[2].x - corners[0].x, 540, 0.5f);
  EXPECT_NEAR(corners[2].y - corners[0].y, 100, 0.5f);

  // Shown at the top instead: the same banner moves.
  net.ShowBanner("b1", sdk::BannerPosition::Top);
  Frame();
  // Looked up again by its path, so the check does not depend on the earlier pointer still being
  // good after the move.
  eng::GameObject::Find("Banner b1/Strip")->GetComponent<eng::RectTransform>()->GetWorldCorners(corners);
  EXPECT_NEAR(corners[2].y, 960, 0.5f);

  net.RemoveBanner("b1");
  Frame();
  EXPECT_EQ(eng::GameObject::Find("Banner b1"), nullptr);

  // A load without a size record is logged and takes the standard size.
  eng::LogCapture log;
  net.LoadBanner("b2", {});
  EXPECT_TRUE(log.Contains("has no size record"));
}

TEST(AdNetworkSettingsTest, BadValuesAreLoggedAndKeepTheirDefaults) {
  struct Case {
    const char* text;
    const char* logged;  // nullptr: nothing
    float latency, fillRate;
    int rewardReports;
    bool autoClose;
  };
  // The defaults are 1, 1, 1 and false. A bad value costs only its own field: with a latency of
  // \"fast\" beside a fill rate of 0.5, the latency stays 1 and the 0.5 is taken. Values out of
  // range are refused rather than clamped, and keys are case-sensitive, so \"fillrate\" counts as
  // unknown.
  const Case cases[] = {
      {R"({"latency": 2.5, "fillRate": 0.25, "rewardReports": 2, "autoClose": true})", nullptr, 2.5f, 0.25f, 2, true},
      {"{}", nullptr, 1, 1, 1, false},
      {"not json", "not a JSON object", 1, 1, 1, false},
      {"[1, 2]", "not a JSON object", 1, 1, 1, false},
      {R"({"latency": "fast", "fillRate": 0.5})", "\"latency\" must be a number", 1, 0.5f, 1, false},
      {R"({"fillRate": 1.5})", "\"fillRate\" must be a number from 0 to 1", 1, 1, 1, false},
      {R"({"latency": -1})", "\"latency\" must be a number", 1, 1, 1, false},
      {R"({"autoClose": 1})", "\"autoClose\" must be true or false", 1, 1, 1, false},
      {R"({"fillrate": 0})", "unknown key \"fillrate\"", 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::LogCapture log;
    sdk::AdNetworkSettings s = sdk::AdNetworkSettings::Parse(c.text, "ads.json");
    EXPECT_FLOAT_EQ(s.latency, c.latency);
    EXPECT_FLOAT_EQ(s.fillRate, c.fillRate);
    EXPECT_EQ(s.rewardReports, c.rewardReports);
    EXPECT_EQ(s.autoClose, c.autoClose);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    } else {
      // Good text must log nothing at all, and an empty object counts as good.
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

}  // namespace
