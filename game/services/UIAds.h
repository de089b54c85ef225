#pragma once
// One cross-promotion rectangle: asks our ad server for a page sized for it, shows the page in a web view
// over the rectangle once it has loaded with status 200, and opens the page's landing-page links outside
// the game. The web view is made when the component is first created and its handlers are attached then,
// once, so a tap opens one address however often the ad was loaded.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}
namespace sdk {
class WebView;
struct WebViewMessage;
}  // namespace sdk

class UIAds : public eng::Component {
 public:
  int width = 0;
  int height = 0;
  bool isDebug = false;
  bool autoShow = false;
  bool autoHide = false;
  eng::Handle<eng::GameObject> _webView;  // the object carrying the web view
  bool _noAds = true;
  eng::Handle<eng::Image> img;

  void LoadAd(bool showAfter);
  void ShowAd();
  void HideAd();

  // The request address for this rectangle's placement.
  std::string RequestAddress() const;
  // The web view in _webView, or null once it is gone.
  sdk::WebView* webView() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnPageFinished(int status);
  void OnMessage(const sdk::WebViewMessage& message);
  bool _showAfter = false;  // of the latest LoadAd
};
