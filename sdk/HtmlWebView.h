#pragma once
// The desktop web view: the page is fetched on a worker thread (HTTP GET with a size cap and a time
// limit), laid out by litehtml through our HtmlPainter, painted into a texture and shown as an image on a
// canvas of its own whose frame follows a UI rectangle. Its images are fetched the same way (a larger cap)
// before the page reports finished. Links of a registered scheme are delivered as messages when clicked;
// other links are not followed. Headless runs fetch and lay out but paint nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "sdk/HttpGet.h"
#include "sdk/WebView.h"

namespace eng {
class Image;
class RectTransform;
class Texture;
}  // namespace eng

namespace sdk {

class HtmlPainter;
struct DecodedImage;

class HtmlWebView : public eng::Component, public WebView, public eng::IPointerClickHandler {
 public:
  // Over the game's screens, under banners (800), full-screen ads (900) and the pause card.
  static constexpr int kSortingOrder = 700;
  static constexpr int kMaxImages = 16;

  HtmlWebView();
  ~HtmlWebView() override;

  void SetFrame(eng::RectTransform* rect) override;
  void UpdateFrame() override;
  void Load(const std::string& address) override;
  void AddPageFinished(PageFinished handler) override { pageFinished_.push_back(std::move(handler)); }
  void AddMessageReceived(MessageReceived handler) override { messageReceived_.push_back(std::move(handler)); }
  void AddUrlScheme(const std::string& scheme) override;
  void Show() override;
  void Hide() override;
  bool IsShown() const override { return shown_; }

  // A click at page pixel (x, y), top-left origin: what a press on the shown page does.
  void ClickPage(int x, int y);
  // The page's limits (tests make them small); images get imageLimits.
  void SetLimits(HttpLimits page, HttpLimits images) { pageLimits_ = page, imageLimits_ = images; }
  // The laid-out page (null before a page has finished with 200).
  const HtmlPainter* page() const { return painter_.get(); }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnPointerClick(const eng::PointerEventData& e) override;

 private:
  void PageArrived(long load, HttpAnswer answer);
  void ImageArrived(long load, const std::string& address, bool ok, DecodedImage& image);
  void Finish(int status);
  void Paint();

  eng::Handle<eng::RectTransform> frame_;
  eng::Handle<eng::GameObject> canvas_;
  eng::Handle<eng::Image> image_;
  std::shared_ptr<eng::Texture> texture_;
  std::unique_ptr<HtmlPainter> painter_, loading_;
  std::vector<PageFinished> pageFinished_;
  std::vector<MessageReceived> messageReceived_;
  std::vector<std::string> schemes_;
  std::string address_;
  HttpLimits pageLimits_, imageLimits_;
  long load_ = 0;       // the current load's number; answers of older loads are dropped
  int imagesDue_ = 0;
  int pageWidth_ = 0, pageHeight_ = 0;
  bool shown_ = false;
};

}  // namespace sdk
