#pragma once
// Embedded web view stand-in: a page fetched over HTTP and drawn over a UI rectangle. The page talks back
// through links of custom schemes, delivered as messages instead of being followed. Every report (page
// finished, message) runs on the main thread. A web view is a component on an object of its own; Create
// makes one (the HTML web view, or what a test installed with SetMaker).
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

namespace sdk {

// A link of a registered scheme, "qx://landing-page?url=x&b=2": scheme "qx", path "landing-page" and the
// query's arguments exactly as they stand in the link (not percent-decoded: the receiver decodes once).
struct WebViewMessage {
  std::string scheme;
  std::string path;
  std::map<std::string, std::string> args;
};

// Splits a link into a message; false when it has no "scheme:" part.
bool ParseWebViewMessage(std::string_view link, WebViewMessage& out);

class WebView {
 public:
  // The status of the page's HTTP answer (200 when it was shown-ready). A page that could not be fetched
  // or was refused (not HTML, too large, too slow) reports kFailed.
  static constexpr int kFailed = 0;
  using PageFinished = std::function<void(int statusCode)>;
  using MessageReceived = std::function<void(const WebViewMessage&)>;

  virtual ~WebView() = default;
  // The frame follows this rectangle (on screen, every frame); UpdateFrame takes its place now.
  virtual void SetFrame(eng::RectTransform* rect) = 0;
  virtual void UpdateFrame() = 0;
  // Starts loading the address; a load still on its way is superseded and never reports.
  virtual void Load(const std::string& address) = 0;
  // Handlers are added, never replaced, as a platform web view's listeners are: attach each one once.
  virtual void AddPageFinished(PageFinished handler) = 0;
  virtual void AddMessageReceived(MessageReceived handler) = 0;
  // Links of this scheme become messages.
  virtual void AddUrlScheme(const std::string& scheme) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;

  // Adds a web view component to obj: the HTML web view unless a maker was installed.
  static WebView* Create(eng::GameObject* obj);
  // Tests install a maker of fakes; an empty function restores the HTML web view.
  using Maker = std::function<WebView*(eng::GameObject*)>;
  static void SetMaker(Maker maker);
};

}  // namespace sdk
