/*
 * Drives an ad rectangle with a fake web view and a fake device, and checks the address it
 * requests, when a page may be shown, which links may leave the app and how ads behave as tabs
 * change. A test builds its rectangle with Ad(), starts a load, then plays the web view's part by
 * calling FinishPage or SendMessage on what View() returns. The ad settings, store links and
 * advertising id are static, so SetUp writes them before an ad exists. The last test puts the real
 * web view back and talks to a local HTTP server, so it must run frames and wait for the answer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/PromoSettings.h"
#include "game/services/RateUs.h"
#include "game/services/StoreLinks.h"
#include "game/services/TrafficInfo.h"
#include "game/services/UIAds.h"
#include "game/services/ViewController.h"
#include "sdk/FakeDevice.h"
#include "sdk/FakeWebView.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/LocalServer.h"

namespace {

class UIAdsTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    // The id is static and outlives a test. A value left over would fill the empty idfa= that the
    // first request is expected to carry, so it is cleared on both sides of each test.
    TrafficInfo::Idfa.clear();
    // View() looks for a FakeWebView component, so this maker has to be in place before an ad
    // creates its view.
    sdk::WebView::SetMaker(sdk::FakeWebView::MakeFakes());
    PromoSettings::Current() = {"http://ads.test:8765/", "1234567"};
    StoreLinks::Current() = {"https://store.test/app", "https://store.test/more", "help@leapling.test"};
    device.model = "Desk Top";
    device.app = {"Hop & Go", "1.2", "org.test.hop"};
  }
  void TearDown() override {
    GameTest::TearDown();
    sdk::WebView::SetMaker(nullptr);
    TrafficInfo::Idfa.clear();
  }
  // An ad rectangle as content builds one: fields set before it wakes.
  UIAds* Ad(bool autoShow = false, bool isDebug = false) {
    // An autoShow ad starts loading without a LoadAd call, so its size, flags and frame have to be
    // set before EndBuild.
    eng::World::Get().BeginBuild();
    auto* go = eng::GameObject::Create("Promo");
    go->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {480, 160}, {0, 0});
    go->AddComponent<eng::Image>();  // the placeholder
    // Two images take part: loading removes the one on the ad's own object, while this child
    // becomes img, whose alpha is 0 while waiting and 1 once a page is up.
    auto* frame = eng::GameObject::Create("Frame", &go->transform())->AddComponent<eng::Image>();
    auto* ad = go->AddComponent<UIAds>();
    ad->width = 480, ad->height = 160, ad->autoShow = autoShow, ad->autoHide = true, ad->isDebug = isDebug;
    ad->img = frame;
    eng::World::Get().EndBuild();
    return ad;
  }
  // Dereferences without a check: the ad must already have its web view, and that view must come
  // from the fake maker. The test with the real view uses ad->webView() instead.
  sdk::FakeWebView& View(UIAds* ad) { return *ad->_webView.Get()->GetComponent<sdk::FakeWebView>(); }

  // A new fixture object, and with it a new device, is made for each test, so recorded id
  // requests, opened addresses and toasts do not carry over.
  sdk::FakeDevice device;
};

// Each row is checked in both directions. Encoding works byte by byte, so the two UTF-8 bytes C3
// A9 become two escapes, %C3%A9.
TEST_F(UIAdsTest, UrlEncodeKeepsReservedCharactersAndEncodesTheRest) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Desk Top", "Desk%20Top"},
      {"Hop & Go", "Hop%20&%20Go"},
      {"100%", "100%25"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {":/?#[]@!$&'()*+,;=-._~AZaz09", ":/?#[]@!$&'()*+,;=-._~AZaz09"},
      {"a\"b<c>\\", "a%22b%3Cc%3E%5C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrafficInfo::UrlEncode(c.in), c.out) << c.in;
    EXPECT_EQ(TrafficInfo::UrlDecode(c.out), c.in) << c.out;
  }
  EXPECT_EQ(TrafficInfo::UrlDecode("50%2"), "50%2");  // a lone "%" stays
}

TEST_F(UIAdsTest, RequestFollowsTheTemplateAndCarriesTheAdvertisingIdOnceItArrives) {
  UIAds* ad = Ad();
  // The size comes from Ad(), the model, app and publisher from SetUp. The {} is the only part
  // that differs between the two loads. The colon in the channel is expected as %3A, although
  // UrlEncode leaves a colon alone.
  const std::string expected =
      "http://ads.test:8765/get_ads?placementwidth=480&placementheight=160&os=Linux%206.1&devicemodel=Desk%20Top"
      "&idfa={}&deviceid=0123456789abcdef0123456789abcdef&appname=Hop%20&%20Go&bundle=org.test.hop&appversion=1.2"
      "&publisher_id=1234567&channel=QX-SDK%3A480x160";
  // fmt::runtime is needed because the template is a run-time string, which fmt cannot check while
  // compiling.
  auto with = [&](const std::string& idfa) { return fmt::format(fmt::runtime(expected), idfa); };
  ad->LoadAd(true);
  ASSERT_EQ(View(ad).loads.size(), 1u);
  EXPECT_EQ(View(ad).loads[0], with(""));
  EXPECT_EQ(View(ad).frame, ad->GetComponent<eng::RectTransform>());
  // The id is asked for once and arrives only when the test delivers it, so the first address goes
  // out with an empty idfa= instead of waiting.
  EXPECT_EQ(device.adIdRequests.size(), 1u);
  device.DeliverAdvertisingId("ad-id-1");
  ad->LoadAd(true);
  EXPECT_EQ(View(ad).loads[1], with("ad-id-1"));
  // The placeholder is gone; the frame waits, transparent, for a page.
  EXPECT_EQ(ad->GetComponent<eng::Image>(), nullptr);
  EXPECT_EQ(ad->img.Get()->color().a, 0);
}

// Walks one view through no page, 404, 200 and 503. Only the 200 puts it on show, and the 404 also
// sets _noAds.
TEST_F(UIAdsTest, OnlyAPageWith200IsShownAndAFailedReloadHidesIt) {
  UIAds* ad = Ad();
  ad->ShowAd();  // nothing loaded yet
  EXPECT_FALSE(View(ad).shown);

  ad->LoadAd(true);
  View(ad).FinishPage(404);
  EXPECT_FALSE(View(ad).shown);
  EXPECT_TRUE(ad->_noAds);

  ad->LoadAd(true);
  View(ad).FinishPage(200);
  EXPECT_TRUE(View(ad).shown);
  EXPECT_EQ(ad->img.Get()->color().a, 1);

  ad->LoadAd(false);  // a refresh that fails takes the old page down
  View(ad).FinishPage(503);
  EXPECT_FALSE(View(ad).shown);
  // An explicit ShowAd does not bring back the page that was up before the failed refresh.
  ad->ShowAd();
  EXPECT_FALSE(View(ad).shown);
}

// The fake finishes a page only when told to, which lets the test place the hiding exactly between
// the start of the load and its end.
TEST_F(UIAdsTest, APageThatFinishesAfterTheRectangleWasHiddenStaysHidden) {
  UIAds* ad = Ad(/*autoShow=*/true);
  ad->gameObject()->SetActive(false);  // a panel opened over the menu while the page was loading
  View(ad).FinishPage(200);
  EXPECT_FALSE(View(ad).shown);
  ad->gameObject()->SetActive(true);  // back again: it loads and shows
  View(ad).FinishPage(200);
  EXPECT_TRUE(View(ad).shown);
}

TEST_F(UIAdsTest, LandingPageOpensItsDecodedWebAddressOnceHoweverOftenTheAdLoaded) {
  UIAds* ad = Ad();
  // Three loads must still leave one page-finished listener and one registered scheme. If each
  // load added its own, one event would be handled several times.
  for (int i = 0; i < 3; ++i) ad->LoadAd(true);
  EXPECT_EQ(View(ad).pageFinished.size(), 1u);
  EXPECT_EQ(View(ad).schemes, (std::vector<std::string>{"qx"}));

  // The value contains %2526. One decoding pass gives %26, which still belongs to the address; a
  // second pass would turn it into a bare & and change the query.
  View(ad).SendMessage("qx://landing-page?url=https%3A%2F%2Fa.org%2Fgame%3Fref%3Dx%2526y");
  EXPECT_EQ(device.opened, (std::vector<std::string>{"https://a.org/game?ref=x%26y"}));  // decoded once

  // Not ours to open, or not a landing page: logged or ignored, never opened.
  device.opened.clear();
  eng::LogCapture log;
  for (const char* link : {"qx://landing-page?url=javascript%3Aalert(1)", "qx://landing-page?url=file%3A%2F%2F%2Fetc%2Fpasswd",
                           "qx://landing-page?url=intent%3A%2F%2Fx", "qx://landing-page?url=https%3A%2F%2F%2Fnohost",
                           "qx://landing-page?url=https%3A%2F%2Fa.org%2F%0Ax", "qx://landing-page?target=https%3A%2F%2Fa.org",
                           "qx://close?url=https%3A%2F%2Fa.org", "http://landing-page?url=https%3A%2F%2Fa.org"})
    View(ad).SendMessage(link);
  EXPECT_TRUE(device.opened.empty());
  EXPECT_TRUE(log.Contains("landing page \"javascript:alert(1)\" not opened"));
  // The store's own addresses open too.
  View(ad).SendMessage("qx://landing-page?url=market%3A%2F%2Fdetails%3Fid%3Dorg.test");
  View(ad).SendMessage("qx://landing-page?url=https%3A%2F%2Fstore.test%2Fmore");
  EXPECT_EQ(device.opened, (std::vector<std::string>{"market://details?id=org.test", "https://store.test/more"}));
}

TEST_F(UIAdsTest, DebugModeCopiesTheAddressAndToastsTheResult) {
  UIAds* ad = Ad(false, true);
  ad->LoadAd(true);
  EXPECT_EQ(device.clipboard, View(ad).loads[0]);
  View(ad).FinishPage(200);
  View(ad).FinishPage(404);
  EXPECT_EQ(device.toasts, (std::vector<std::string>{"Ad loaded!", "No Ads! code :404"}));
}

TEST_F(UIAdsTest, ChangeViewHidesShownAdsThenShowsOneTabWhoseAdLoadsAgain) {
  eng::GameObject* tabs[2] = {eng::GameObject::Create("Tab0"), eng::GameObject::Create("Tab1")};
  // Both ads are already loading when they are moved under their tabs, and finishing both pages
  // below puts both on show before the first change of view.
  UIAds* ads[2] = {Ad(true), Ad(true)};
  auto* vc = eng::GameObject::Create("Tabs")->AddComponent<ViewController>();
  for (int i = 0; i < 2; ++i) {
    ads[i]->gameObject()->transform().SetParent(&tabs[i]->transform());
    vc->views.push_back(tabs[i]);
    vc->ads.push_back(ads[i]);
    View(ads[i]).FinishPage(200);
  }
  vc->ChangeView(1);
  EXPECT_FALSE(View(ads[0]).shown);  // hidden first (and by autoHide as its tab went)
  EXPECT_FALSE(tabs[0]->activeSelf());
  EXPECT_TRUE(tabs[1]->activeSelf());
  vc->ChangeView(0);
  // One load from the build plus one from the tab's return. The page has to finish again before
  // the ad is shown.
  EXPECT_EQ(View(ads[0]).loads.size(), 2u);  // auto-show loaded it again
  EXPECT_FALSE(View(ads[1]).shown);
  View(ads[0]).FinishPage(200);
  EXPECT_TRUE(View(ads[0]).shown);
}

TEST_F(UIAdsTest, RatingButtonsOpenTheSupportMailAndTheStorePage) {
  auto* rate = eng::GameObject::Create("RatePanel")->AddComponent<RateUs>();
  // Four stars turn the support address into a mailto: link, while five stars open the store
  // address as it stands.
  rate->FourStar();
  rate->FiveStar();
  EXPECT_EQ(device.opened, (std::vector<std::string>{"mailto:help@leapling.test", "https://store.test/app"}));
}

// The real web view against a local ad server that has nothing to show.
TEST_F(UIAdsTest, AServerAnswering404NeverShowsThePage) {
  // Takes out the fake that SetUp installed. This has to happen before Ad(), which creates the
  // view.
  sdk::WebView::SetMaker(nullptr);
  testsupport::LocalServer http;
  // The handler runs on a server thread while the test reads target, so both sides take this lock.
  std::mutex mutex;
  std::string target;
  http.server.Get("/get_ads", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex);
      target = req.target;
    }
    res.status = 404;
    res.set_content("<html><body>none</body></html>", "text/html");
  });
  http.Start();
  // Has to be replaced before Ad(true), which starts its request by itself.
  PromoSettings::Current().BaseAddress = http.Address("");
  UIAds* ad = Ad(true);
  sdk::WebView* view = ad->webView();
  int finished = 0;
  view->AddPageFinished([&](int) { ++finished; });
  // The answer comes in real time, not in game frames, so the loop alternates a frame with a 2 ms
  // sleep. After 5 s it gives up and the assertion below fails instead of the test hanging.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (finished == 0 && std::chrono::steady_clock::now() < until) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(finished, 1);
  EXPECT_TRUE(ad->_noAds);
  EXPECT_FALSE(view->IsShown());
  std::lock_guard lock(mutex);
  EXPECT_NE(target.find("&devicemodel=Desk%20Top&"), std::string::npos) << target;
  EXPECT_NE(target.find("&appname=Hop%20&%20Go&"), std::string::npos) << target;
}

}  // namespace
