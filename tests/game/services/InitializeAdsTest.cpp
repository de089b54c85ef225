/*
 * Drives the ad controller, the banner component and the interstitial component against fakes that
 * record SDK calls as text, so a test compares whole call sequences in order. A typical test
 * starts a controller, forgets its start-up calls, sets the readiness and status of a placement,
 * then calls the controller or fires the listener that the controller registered. Rewards pass
 * through one stored action, which a show sets and a reward report runs. The last test replaces
 * the fake with a simulated network that has its own latency and video length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "game/services/AdSettings.h"
#include "game/services/InitializeAds.h"
#include "game/services/InterController.h"
#include "game/services/InterstitalCallback.h"
#include "game/services/RewardedVideoCallback.h"
#include "game/services/ShowBanner.h"
#include "sdk/FakeAds.h"
#include "sdk/FakeAttribution.h"
#include "sdk/RewardedVideoAdListener.h"
#include "tests/game/core/GameFixture.h"

namespace {

using Calls = std::vector<std::string>;

// The SDK holds plain pointers to the two fakes, which are members, so TearDown has to detach them
// before the fixture is destroyed.
class AdsTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    // The stored reward action and the record of registered listeners outlast a component.
    // Starting from a clean state keeps the tests independent of their order: the start-up test
    // expects the listener calls, which a second controller does not make.
    InitializeAds::ResetForTests();
    InterController::ShowCount = 0;
    sdk::AdMediation::SetBackend(&ads);
    sdk::Attribution::SetBackend(&events);
    // The first letter of an id tells the placements apart in the recorded calls: i for the
    // interstitial, v for the video, t for the top banner and b for the bottom one.
    AdSettings::Current() = AdSettings{"a00000000000001", "key", "i0000000000001", "v0000000000001",
                                       "t0000000000001", "b0000000000001"};
  }
  void TearDown() override {
    GameTest::TearDown();
    sdk::AdMediation::SetBackend(nullptr);
    sdk::Attribution::SetBackend(nullptr);
    InitializeAds::ResetForTests();
    // The banner test changes the screen size, which is global, so it is put back for the tests
    // that follow.
    eng::Screen::SetSize(540, 960);
  }
  // The controller as a scene makes it, with the start-up calls forgotten.
  InitializeAds* Controller() {
    // No build bracket is open here, so start-up has already run when AddComponent returns, and
    // the listeners are in place for the test.
    auto* c = eng::GameObject::Create("InitializeAds")->AddComponent<InitializeAds>();
    Forget();
    return c;
  }
  // Clears only the recorded calls and events. Readiness, status, extras and the registered
  // listeners stay as they were.
  void Forget() {
    ads.calls.clear();
    events.events.clear();
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events.events) names.push_back(e.name);
    return names;
  }
  // Needs a controller to have started first, since start-up is what registers this listener.
  sdk::RewardedVideoAdListener& Video() { return *ads.videoListener; }

  sdk::FakeAds ads;
  sdk::FakeAttribution events;
};

TEST_F(AdsTest, StartUpInitialisesTheSdkAndRequestsOneInterstitialAndOneVideo) {
  auto* go = eng::GameObject::Create("InitializeAds");
  // The bracket holds start-up back until the key is set. Without it, Init would run with an empty
  // key, as the second controller below shows.
  eng::World::Get().BeginBuild();
  go->AddComponent<InitializeAds>()->_AppKey = "the-key";
  eng::World::Get().EndBuild();
  EXPECT_EQ(ads.calls, (Calls{"SetDebugLog on", "Init a00000000000001 the-key", "SetInterstitialListener",
                              "LoadInterstitial i0000000000001", "SetRewardedVideoListener",
                              "LoadRewardedVideo v0000000000001"}));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"Load_Interstitial", "Load_RV"}));
  EXPECT_EQ(ads.extras["i0000000000001"],
            (sdk::AdMediation::StringExtras{{"age", "22"}, {"sex", "man"}, {"interstitial", "3"}}));
  EXPECT_TRUE(ads.extras["v0000000000001"].empty());

  // A second controller in the next scene starts the SDK again but registers no listener twice.
  eng::Destroy(go);
  eng::World::Get().FlushDestroyed();
  Forget();
  eng::GameObject::Create("InitializeAds")->AddComponent<InitializeAds>();
  EXPECT_EQ(ads.calls, (Calls{"SetDebugLog on", "Init a00000000000001 ", "LoadInterstitial i0000000000001",
                              "LoadRewardedVideo v0000000000001"}));
}

TEST_F(AdsTest, ShowVideoShowsAReadyVideoOrAsksForOneUnlessALoadRuns) {
  struct Case {
    const char* name;
    bool ready;
    const char* status;
    Calls calls;
    std::vector<std::string> events;
    bool stored;
  };
  // Readiness is what permits a show; otherwise the status text decides. It is matched exactly,
  // including case, so "isloading" does not count as a running load and a new request goes out.
  const Case cases[] = {
      {"ready", true, "isReady", {"ShowRewardedVideo v0000000000001"}, {}, true},
      {"loading", false, "isLoading", {}, {}, false},
      {"failed", false, "loadFailed", {"LoadRewardedVideo v0000000000001"}, {"Load_RV"}, false},
      {"never asked", false, "noAd", {"LoadRewardedVideo v0000000000001"}, {"Load_RV"}, false},
      {"near miss of the text", false, "isloading", {"LoadRewardedVideo v0000000000001"}, {"Load_RV"}, false},
  };
  InitializeAds* c = Controller();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int earlier = 0, now = 0;
    // A counting action planted beforehand shows whether showVideo replaced the stored one. In the
    // ready row the report gives now = 1 and earlier = 0; in the loading row showVideo leaves the
    // old action alone, giving 0 and 1.
    InitializeAds::_action = [&] { ++earlier; };
    ads.ready["v0000000000001"] = k.ready;
    ads.status["v0000000000001"] = k.status;
    Forget();
    c->showVideo([&] { ++now; });
    EXPECT_EQ(ads.calls, k.calls);
    EXPECT_EQ(EventNames(), k.events);
    EXPECT_EQ(now + earlier, 0) << "showing never grants by itself";
    // Whatever was stored is what a reward report now runs: the new action, or the one left before.
    Video().onReward("v0000000000001", {});
    EXPECT_EQ(now, k.stored ? 1 : 0);
    EXPECT_EQ(earlier, k.stored ? 0 : 1);
  }
}

TEST_F(AdsTest, OneShowGrantsOnceHoweverManyRewardReportsArrive) {
  InitializeAds* c = Controller();
  ads.ready["v0000000000001"] = true;
  int granted = 0;
  c->showVideo([&] { ++granted; });
  Forget();
  sdk::AdCallbackInfo info{"net", "src", 7};
  Video().onReward("v0000000000001", info);
  Video().onReward("v0000000000001", info);
  EXPECT_EQ(granted, 1);
  // Each report still counts and asks for the next video.
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"Show_RV", "Load_RV", "Show_RV", "Load_RV"}));

  // The next successful show grants again, once.
  c->showVideo([&] { granted += 10; });
  Video().onReward("v0000000000001", info);
  Video().onReward("v0000000000001", info);
  // The first show adds 1 and the second adds 10, so 11 means one run of each. A repeated second
  // grant would give 21.
  EXPECT_EQ(granted, 11);
}

TEST_F(AdsTest, ARewardWithNoShowSinceStartRunsNothingButAsksForTheNextVideo) {
  Controller();
  eng::LogCapture log;
  Video().onReward("v0000000000001", {});
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"Show_RV", "Load_RV"}));
  EXPECT_EQ(ads.calls, (Calls{"LoadRewardedVideo v0000000000001"}));
  EXPECT_TRUE(log.Contains("REVEAL"));  // the controller's ad type is written at every reward
}

TEST_F(AdsTest, AVideoClosedBeforeItsEndGrantsNothing) {
  InitializeAds* c = Controller();
  ads.ready["v0000000000001"] = true;
  int granted = 0;
  c->showVideo([&] { ++granted; });
  // Goes through the playback callbacks without onReward, the one callback that may grant.
  Video().onRewardedVideoAdPlayStart("v0000000000001", {});
  Video().onRewardedVideoAdPlayClosed("v0000000000001", false, {});
  Video().onRewardedVideoAdPlayClosed("v0000000000001", true, {});  // nor does a close that says "rewarded"
  Video().onRewardedVideoAdPlayEnd("v0000000000001", {});
  EXPECT_EQ(granted, 0);
}

TEST_F(AdsTest, ARewardWhoseScreenIsGoneIsDroppedWithALogLine) {
  InitializeAds* c = Controller();
  ads.ready["v0000000000001"] = true;
  // The component serves here only as the owner passed to showVideo, which ties the reward to the
  // life of its screen.
  auto* panel = eng::GameObject::Create("WinPanel")->AddComponent<InterController>();
  int granted = 0;
  c->showVideo([&] { ++granted; }, panel);
  // No frame or flush runs between this and the report, so the owner must count as gone as soon as
  // Destroy is called.
  eng::Destroy(panel->gameObject());
  eng::LogCapture log;
  Video().onReward("v0000000000001", {});
  EXPECT_EQ(granted, 0);
  EXPECT_TRUE(log.Contains("reward dropped"));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"Show_RV", "Load_RV"}));

  // While its owner lives, the reward runs as usual.
  auto* other = eng::GameObject::Create("FailPanel")->AddComponent<InterController>();
  c->showVideo([&] { ++granted; }, other);
  Video().onReward("v0000000000001", {});
  EXPECT_EQ(granted, 1);
}

TEST_F(AdsTest, ShowInterstitialRunsItsActionRightAfterTheShowRequest) {
  InitializeAds* c = Controller();
  struct Case {
    const char* name;
    bool ready;
    const char* status;
    Calls calls;
    bool ran;
  };
  const Case cases[] = {
      {"ready", true, "isReady", {"ShowInterstitial i0000000000001", "action"}, true},
      {"loading", false, "isLoading", {}, false},
      {"failed", false, "loadFailed", {"LoadInterstitial i0000000000001"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ads.ready["i0000000000001"] = k.ready;
    ads.status["i0000000000001"] = k.status;
    Forget();
    bool ran = false;
    // The action writes itself into the same list as the SDK calls, so the comparison also proves
    // that it runs after the show request and not before. Unlike a video reward, it does not wait
    // for a callback.
    c->showInterstitialAd([&] {
      ran = true;
      ads.calls.push_back("action");
    });
    EXPECT_EQ(ads.calls, k.calls);
    EXPECT_EQ(ran, k.ran);
  }
  // A closed interstitial is counted and the next one requested.
  Forget();
  // The show event is sent on closing, not on the show request.
  ads.interstitialListener->onInterstitialAdClose("i0000000000001", {});
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"Show_Interstitial", "Load_Interstitial"}));
  EXPECT_EQ(ads.calls, (Calls{"LoadInterstitial i0000000000001"}));
}

TEST_F(AdsTest, PurchasesLeadToOneInterstitialAttemptWhenTheNextScreenOpens) {
  Controller();
  ads.status["i0000000000001"] = "isLoading";
  auto* screen = eng::GameObject::Create("ShopsNext");
  screen->AddComponent<InterController>();
  // Three purchases only raise the count. Enabling the screen then makes a single attempt and sets
  // the count from 3 to 0, not to 2.
  for (int purchase = 0; purchase < 3; ++purchase) ++InterController::ShowCount;
  ads.ready["i0000000000001"] = true;
  screen->SetActive(false);
  Forget();
  screen->SetActive(true);
  EXPECT_EQ(ads.calls, (Calls{"ShowInterstitial i0000000000001"}));
  EXPECT_EQ(InterController::ShowCount, 0);
  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_EQ(ads.calls.size(), 1u) << "enabling it again attempts nothing";

  // No ad ready: the count goes back to 0 all the same.
  InterController::ShowCount = 2;
  // The status is still "isLoading", so this attempt makes no SDK call, yet it uses up the count.
  ads.ready["i0000000000001"] = false;
  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_EQ(InterController::ShowCount, 0);
}

TEST_F(AdsTest, ShowBannerRemovesAndRequestsBannersAtTheScreensSize) {
  Controller();
  struct Case {
    const char* name;
    ShowBanner::BannerShowType type;
    bool show, hide;
    int screenW, screenH;
    Calls calls;
    const char* sized;  // the placement whose size record is checked
    int w, h;
  };
  // Row order matters, because only the first row expects the listener registration. With both
  // flags set, the old banners are removed before the new one loads, or the new one would go too.
  // The top banner takes half the screen height, cut to whole pixels: 1921 / 2 = 960.5 becomes
  // 960.
  const Case cases[] = {
      {"both flags, bottom", ShowBanner::BannerShowType::LOADBOTTOM, true, true, 540, 960,
       {"RemoveBanner t0000000000001", "RemoveBanner b0000000000001", "SetBannerListener",
        "LoadBanner b0000000000001", "ShowBanner b0000000000001 bottom"},
       "b0000000000001", 540, 100},
      // The listener was registered by the first banner request of the process, and only then.
      {"top on an odd height", ShowBanner::BannerShowType::LOADTOP, true, false, 1080, 1921,
       {"LoadBanner t0000000000001", "ShowBanner t0000000000001 top"}, "t0000000000001", 1080, 960},
      {"hide only", ShowBanner::BannerShowType::LOADBOTTOM, false, true, 540, 960,
       {"RemoveBanner t0000000000001", "RemoveBanner b0000000000001"}, nullptr, 0, 0},
      {"neither", ShowBanner::BannerShowType::LOADTOP, false, false, 540, 960, {}, nullptr, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    eng::Screen::SetSize(k.screenW, k.screenH);
    ads.bannerSizes.clear();
    auto* go = eng::GameObject::Create("Screen");
    // Kept inactive while the fields are set, because the component acts on its flags when it is
    // enabled.
    go->SetActive(false);
    auto* b = go->AddComponent<ShowBanner>();
    b->m_bannerShowType = k.type;
    b->isShowBanner = k.show;
    b->isHideBanner = k.hide;
    // The id is filled in although the object has not been active yet, so it does not depend on
    // enabling.
    EXPECT_EQ(b->BannerTopID, "t0000000000001");
    Forget();
    go->SetActive(true);
    EXPECT_EQ(ads.calls, k.calls);
    if (k.sized) {
      EXPECT_EQ(ads.bannerSizes[k.sized].width, k.w);
      EXPECT_EQ(ads.bannerSizes[k.sized].height, k.h);
      EXPECT_TRUE(ads.bannerSizes[k.sized].pixels);
      EXPECT_EQ(EventNames(), (std::vector<std::string>{"Load_Banner", "Show_Banner"}));
    }
    Forget();
    go->SetActive(false);
    EXPECT_TRUE(ads.calls.empty()) << "disabling leaves the banner up";
    eng::Destroy(go);
  }
  // A size in fractions of a pixel is cut toward zero.
  InitializeAds::Instance()->LoadBannerAd("x0000000000001", {320.9f, 50.99f}, sdk::BannerPosition::Bottom);
  EXPECT_EQ(ads.bannerSizes["x0000000000001"].width, 320);
  EXPECT_EQ(ads.bannerSizes["x0000000000001"].height, 50);
}

TEST_F(AdsTest, APlayFailureShowsOneTipsPopupAtATimeAndGrantsNothing) {
  InitializeAds* c = Controller();
  eng::Resources::RegisterTemplate("Prefabs/Tips", [] { return eng::GameObject::Create("Tips(Clone)"); });
  ads.ready["v0000000000001"] = true;
  int granted = 0;
  c->showVideo([&] { ++granted; });

  // With no holder in the scene the popup has nowhere to go, and the failure must pass without
  // harm.
  Video().onRewardedVideoAdPlayFail("v0000000000001", "play_failed", "no decoder");  // no holder: nothing
  auto* panel = eng::GameObject::Create("CustomWZPanel");
  // The popup is placed under the object "Tips" inside "CustomWZPanel", so both names matter. The
  // second failure finds the holder occupied and adds nothing, which leaves one child.
  auto* holder = eng::GameObject::Create("Tips", &panel->transform());
  Forget();
  Video().onRewardedVideoAdPlayFail("v0000000000001", "play_failed", "no decoder");
  Video().onRewardedVideoAdPlayFail("v0000000000001", "play_failed", "no decoder");
  EXPECT_EQ(holder->transform().childCount(), 1);
  EXPECT_EQ(granted, 0);
  EXPECT_TRUE(ads.calls.empty()) << "a play failure requests no new load";
}

}  // namespace

#include "engine/core/MainThreadQueue.h"
#include "sdk/AdOverlay.h"
#include "sdk/SimulatedAdNetwork.h"

namespace {

// The whole path on the simulated network: its worker, the main-thread queue, the full-screen ad that
// closes itself at its end, and a network that reports the reward twice.
TEST_F(AdsTest, OnTheSimulatedNetworkAVideoThatReportsItsRewardTwiceGrantsOnce) {
  sdk::SimulatedAdNetwork network;
  sdk::AdNetworkSettings s;
  s.latency = 0.2f;
  s.videoSeconds = 0.5f;
  s.rewardReports = 2;
  s.autoClose = true;
  network.SetSettings(s);
  sdk::AdMediation::SetBackend(&network);
  // One step is 0.02 s of game time, then the network's turn. It is given unscaled time, so the ad
  // advances whatever the game's time scale is.
  auto frame = [&] {
    eng::World::Get().RunFrame(0.02f);
    network.Pump(eng::Time::unscaledTime());
  };
  InitializeAds* c = eng::GameObject::Create("InitializeAds")->AddComponent<InitializeAds>();
  int granted = 0;
  c->showVideo([&] { ++granted; });  // asked before the first video has come: dropped
  // 15 frames are 0.3 s, longer than the 0.2 s latency, so the video has arrived by the next
  // request.
  for (int i = 0; i < 15; ++i) frame();
  c->showVideo([&] { ++granted; });
  // 10 frames are 0.2 s of a 0.5 s video: the overlay is still up and nothing is granted yet.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_NE(sdk::AdOverlay::Current(), nullptr);
  EXPECT_EQ(granted, 0);
  // 40 more frames bring the total to 1.0 s, enough for the video to end, close itself and report
  // twice.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(sdk::AdOverlay::Current(), nullptr);
  // The value 1 needs both rules: the early request left no action behind, and the second report
  // found none to run.
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  // The network is a local, so the objects and queued callbacks that could still reach it are
  // cleared, and the backend detached, before it goes out of scope.
  eng::World::Get().DestroyAll();
  eng::MainThreadQueue::Clear();
  sdk::AdMediation::SetBackend(nullptr);
}

}  // namespace
