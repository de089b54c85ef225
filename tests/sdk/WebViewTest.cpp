/*
 * Loads pages from a local HTTP server into an HTML web view and checks the status it reports, the
 * messages that clicked links become, and the pixels a laid-out page paints to. The fixture's
 * callbacks copy what the view reports into its own fields. Page reports need running frames, so a
 * loading test registers its routes, starts the server, loads, pumps frames through WaitFinished
 * and then reads those fields. The painter and link-parsing tests call their code directly,
 * without a server.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/HtmlPainter.h"
#include "sdk/HtmlWebView.h"
#include "tests/support/LocalServer.h"

namespace {

// Builds a side x side RGBA square with every byte 200. stb hands the encoded bytes to the
// callback, whose first argument is the &out passed as context, and they are appended there.
std::string Png(int side) {
  std::vector<unsigned char> px(side * side * 4, 200);
  std::string out;
  stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), n); },
                         &out, side, side, 4, px.data(), side * 4);
  return out;
}

class WebViewTest : public ::testing::Test {
 public:
  // The World is shared by the tests of this process, so it is emptied on both sides of each.
  // TearDown runs while the fixture's members still exist, which matters because the view's
  // callbacks write into them.
  void SetUp() override { eng::World::Get().DestroyAll(); }
  void TearDown() override { eng::World::Get().DestroyAll(); }

  sdk::HtmlWebView* View() {
    auto* v = eng::GameObject::Create("WebView")->AddComponent<sdk::HtmlWebView>();
    // finished ends the wait; reports keeps every status, so a test can also see a report that
    // should not have come.
    v->AddPageFinished([this](int status) {
      finished = status;
      reports.push_back(status);
    });
    v->AddMessageReceived([this](const sdk::WebViewMessage& m) { messages.push_back(m); });
    return v;
  }
  // Frames until the page has finished (reports arrive through the main-thread queue), at most 5 s.
  bool WaitFinished() {
    // A status already in finished ends the wait at once, so a second load in the same test needs
    // finished.reset() first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!finished && std::chrono::steady_clock::now() < until) {
      eng::World::Get().RunFrame(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return finished.has_value();
  }

  testsupport::LocalServer http;
  std::optional<int> finished;
  std::vector<int> reports;
  std::vector<sdk::WebViewMessage> messages;
};

TEST_F(WebViewTest, PageWithPictureFinishesAfterThePictureAndItsRegisteredLinksBecomeMessages) {
  // Raised on a server thread and read on the test's, hence atomic.
  std::atomic<int> pictures{0};
  http.server.Get("/ad", [](const httplib::Request&, httplib::Response& res) {
    // The url value ends in %2526: decoded once that is %26, decoded twice it is &, so a decode
    // too many or too early would show in the message.
    res.set_content(R"(<html><body style="margin:0">
      <a href="qx://landing-page?url=https%3A%2F%2Fa.org%2F%3Fq%3D1%2526&x=2" style="display:block;height:40px">Go</a>
      <a href="other://thing" style="display:block;height:40px">Other</a>
      <img src="pic.png" width="20" height="20"></body></html>)",
                    "text/html; charset=utf-8");
  });
  const std::string png = Png(8);
  http.server.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) {
    ++pictures;
    res.set_content(png, "image/png");
  });
  http.Start();
  sdk::HtmlWebView* view = View();
  view->AddUrlScheme("qx");
  view->Load(http.Address("/ad"));
  ASSERT_TRUE(WaitFinished());
  EXPECT_EQ(*finished, 200);
  // The count is already 1 when the page reports, so the picture was fetched before the finish,
  // and only once.
  EXPECT_EQ(pictures.load(), 1);
  ASSERT_NE(view->page(), nullptr);
  EXPECT_GE(view->page()->documentHeight(), 100);  // two 40 px links and the 20 px picture below them

  // With no margin the first link covers y 0 to 39 and the second 40 to 79, so y 10 hits Go and y
  // 50 hits Other.
  view->ClickPage(5, 10);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].scheme, "qx");
  EXPECT_EQ(messages[0].path, "landing-page");
  // Arguments arrive as they stand in the link: the receiver decodes them, once.
  EXPECT_EQ(messages[0].args, (std::map<std::string, std::string>{{"url", "https%3A%2F%2Fa.org%2F%3Fq%3D1%2526"}, {"x", "2"}}));

  view->ClickPage(5, 50);   // a scheme nobody registered: not followed, no message
  view->ClickPage(300, 95); // no link there
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WebViewTest, RefusedAndFailedPagesReportWithOneLogLine) {
  http.server.Get("/picture", [](const httplib::Request&, httplib::Response& res) { res.set_content(Png(4), "image/png"); });
  http.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>" + std::string(600 * 1024, 'x') + "</body></html>", "text/html");
  });
  http.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    res.set_content("<html><body>late</body></html>", "text/html");
  });
  http.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html><body>no ad</body></html>", "text/html");
  });
  http.Start();
  struct Case {
    std::string address;
    int status;
    const char* logged;
  } cases[] = {
      {http.Address("/picture"), sdk::WebView::kFailed, "refused: not HTML (image/png)"},
      {http.Address("/huge"), sdk::WebView::kFailed, "larger than 512 KB"},
      {http.Address("/slow"), sdk::WebView::kFailed, "no whole answer within 300 ms"},
      {http.Address("/missing"), 404, "answered 404"},
      {"http://127.0.0.1:1/get_ads", sdk::WebView::kFailed, "not loaded"},  // nothing listens there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Without this the wait would end on the previous case's status.
    finished.reset();
    sdk::HtmlWebView* view = View();
    // 600 KB exceeds this size and the 700 ms answer exceeds this time, so /huge and /slow each
    // break just one limit.
    view->SetLimits({512 * 1024, std::chrono::milliseconds(300)}, {});
    eng::LogCapture log;
    view->Load(c.address);
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(*finished, c.status);
    EXPECT_TRUE(log.Contains(c.logged));
    int webViewLines = 0;
    // The comparison adds 1 for each line that mentions the web view, so a failure logged twice is
    // caught too.
    for (const auto& line : log.Lines()) webViewLines += line.find("web view:") != std::string::npos;
    EXPECT_EQ(webViewLines, 1);
    EXPECT_EQ(view->page(), nullptr);
  }
}

TEST_F(WebViewTest, ALaterLoadSilencesTheOneBeforeIt) {
  http.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("<html><body>old</body></html>", "text/html");
  });
  http.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 410; });
  http.Start();
  sdk::HtmlWebView* view = View();
  view->Load(http.Address("/slow"));
  view->Load(http.Address("/gone"));
  ASSERT_TRUE(WaitFinished());
  // Pumps frames for twice the slow handler's 300 ms, so a late report of the first load would
  // have time to arrive.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    eng::World::Get().RunFrame(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(reports, (std::vector<int>{410}));
  EXPECT_EQ(view->page(), nullptr);
}

TEST_F(WebViewTest, PainterDrawsBackgroundsPicturesAndTextWhereTheLayoutPutThem) {
  sdk::HtmlPainter painter("http://ads.test/get_ads?x=1");
  ASSERT_TRUE(painter.Layout(R"(<body style="margin:0; background-color:#ff0000">
      <img src="/p.png" width="20" height="10" style="display:block"><div style="color:#0000ff; font-size:20px">WWWW</div></body>)",
                             100, 60));
  EXPECT_EQ(painter.imageAddresses(), (std::vector<std::string>{"http://ads.test/p.png"}));
  // Both pixels are the same opaque green, so scaling 2x1 up to 20x10 cannot blend in another
  // colour.
  sdk::DecodedImage green{2, 1, {0, 255, 0, 255, 0, 255, 0, 255}};
  painter.SetImage("http://ads.test/p.png", green);
  painter.Relayout();
  std::vector<uint8_t> px;
  painter.Paint(px);
  ASSERT_EQ(px.size(), 100u * 60 * 4);
  // Rows follow each other without padding, four bytes a pixel: (60, 5) starts at byte (5 * 100 +
  // 60) * 4 = 2240.
  auto at = [&](int x, int y) {
    const uint8_t* p = &px[(y * 100 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(5, 5), (std::vector<int>{0, 255, 0, 255}));    // the picture, top left, scaled to 20x10
  EXPECT_EQ(at(60, 5), (std::vector<int>{255, 0, 0, 255}));   // the page's background beside it
  int blue = 0;  // the text's glyphs somewhere under the picture
  // Glyph edges blend blue with the red background, so only pixels with strong blue and little red
  // count.
  for (int y = 10; y < 60; ++y)
    for (int x = 0; x < 100; ++x) blue += at(x, y)[2] > 200 && at(x, y)[0] < 60;
  EXPECT_GT(blue, 20);
}

TEST_F(WebViewTest, MessagesSplitIntoSchemePathAndRawArguments) {
  struct Case {
    const char* link;
    bool ok;
    const char* scheme;
    const char* path;
    std::map<std::string, std::string> args;
  } cases[] = {
      {"qx://landing-page?url=a%26b&url=second", true, "qx", "landing-page", {{"url", "a%26b"}}},
      {"QX://landing-page/?flag", true, "qx", "landing-page", {{"flag", ""}}},
      {"qx:close", true, "qx", "close", {}},
      {"no scheme here", false, "", "", {}},
  };
  // The table's rules: the scheme is lower-cased, a slash after the path is dropped, the first of
  // two equal keys wins (a%26b, not second), and a key without a value maps to an empty string.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    sdk::WebViewMessage m;
    EXPECT_EQ(sdk::ParseWebViewMessage(c.link, m), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(m.scheme, c.scheme);
    EXPECT_EQ(m.path, c.path);
    EXPECT_EQ(m.args, c.args);
  }
}

}  // namespace
