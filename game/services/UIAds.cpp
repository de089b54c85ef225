/*
 * Requests a cross-promotion page and shows it in a web view laid over this component's rectangle.
 * Awake makes the web view and attaches its handlers, LoadAd starts a request, and the
 * page-finished report shows or hides the view. _showAfter carries the wish of the latest LoadAd
 * to that report, and _noAds blocks ShowAd until a page has finished with status 200. Messages
 * from the page take a separate path: they are decoded, checked and opened outside the game.
 */
#include "game/services/UIAds.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/PromoSettings.h"
#include "game/services/StoreLinks.h"
#include "game/services/TrafficInfo.h"
#include "sdk/Device.h"
#include "sdk/WebView.h"

namespace {

// Web pages and the store's own pages; anything else a page could name (files, scripts, other apps'
// schemes) is not ours to open.
bool IsOpenable(const std::string& address) {
  // An empty address is refused, and so is one with a space or control character anywhere in it.
  if (address.empty() || std::any_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; }))
    return false;
  const StoreLinks& links = StoreLinks::Current();
  // Own links match as prefixes, so longer addresses under them pass too. An empty link is skipped
  // because it would be a prefix of every address.
  for (const std::string* own : {&links.StorePageUrl, &links.MoreGamesUrl})
    if (!own->empty() && address.rfind(*own, 0) == 0) return true;
  const auto colon = address.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const bool hasHost = address.compare(colon, 3, "://") == 0 && address.size() > colon + 3 &&
                       address[colon + 3] != '/';
  if (scheme == "http" || scheme == "https") return hasHost;
  return scheme == "market";  // the store app's own links
}

}  // namespace

sdk::WebView* UIAds::webView() const {
  eng::GameObject* obj = _webView.Get();
  return obj ? obj->GetComponent<sdk::WebView>() : nullptr;
}

void UIAds::Awake() {
  if (eng::Image* i = img.Get()) i->SetColor(eng::Color(1, 1, 1, 0));
  // Idfa is static, so once it is filled later rectangles do not ask again. A request built before
  // the answer arrives carries an empty idfa.
  if (TrafficInfo::Idfa.empty()) {
    sdk::Device::RequestAdvertisingId(
        [](const std::string& id, bool, const std::string&) { TrafficInfo::Idfa = id; });
  }
  eng::GameObject* obj = eng::GameObject::Create("WebView");
  sdk::WebView* view = sdk::WebView::Create(obj);
  _webView = obj;
  // The handlers hold a handle instead of this, so a report that arrives after the component is
  // gone does nothing.
  view->AddPageFinished([h = eng::Handle<UIAds>(this)](int status) {
    if (UIAds* ads = h.Get()) ads->OnPageFinished(status);
  });
  // Has to match the scheme OnMessage tests for.
  view->AddUrlScheme("qx");
  view->AddMessageReceived([h = eng::Handle<UIAds>(this)](const sdk::WebViewMessage& m) {
    if (UIAds* ads = h.Get()) ads->OnMessage(m);
  });
  // The placeholder that marks the rectangle in the layout; the page takes its place.
  if (auto* own = GetComponent<eng::Image>(); own != nullptr && own != img.Get()) eng::Destroy(own);
}

void UIAds::OnEnable() {
  if (autoShow) LoadAd(true);
}

void UIAds::OnDisable() {
  if (!autoHide) return;
  // A page still loading must not come up over whatever now covers the rectangle.
  _showAfter = false;
  HideAd();
}

// The web view sits on an object of its own, so it is destroyed explicitly.
void UIAds::OnDestroy() { eng::Destroy(_webView.Get()); }

std::string UIAds::RequestAddress() const {
  const PromoSettings& settings = PromoSettings::Current();
  std::string base = settings.BaseAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string w = std::to_string(width), h = std::to_string(height);
  // "%3A" is a colon already encoded: a 300 by 250 rectangle sends "QX-SDK%3A300x250".
  return base + "/get_ads?placementwidth=" + w + "&placementheight=" + h + "&os=" + TrafficInfo::OS() +
         "&devicemodel=" + TrafficInfo::DeviceModel() + "&idfa=" + TrafficInfo::Idfa +
         "&deviceid=" + TrafficInfo::DeviceId() + "&appname=" + TrafficInfo::AppName() +
         "&bundle=" + TrafficInfo::Bundle() + "&appversion=" + TrafficInfo::AppVersion() +
         "&publisher_id=" + settings.PublisherId + "&channel=QX-SDK%3A" + w + "x" + h;
}

void UIAds::LoadAd(bool showAfter) {
  sdk::WebView* view = webView();
  if (view == nullptr) return;
  const std::string address = RequestAddress();
  // Set before Load, so the finished report finds the wish of this call.
  _showAfter = showAfter;
  view->SetFrame(GetComponent<eng::RectTransform>());
  view->UpdateFrame();
  view->Load(address);
  eng::Log::Debug("ads: cross-promotion request {}", address);
  if (isDebug) sdk::Device::SetClipboard(address);
}

void UIAds::OnPageFinished(int status) {
  // Updated before ShowAd is called, because ShowAd returns early while _noAds is true.
  _noAds = status != 200;
  // A failed reload takes down a page an earlier load had shown: it no longer answers for this rectangle.
  if (_noAds) HideAd();
  else if (_showAfter) ShowAd();
  if (isDebug) sdk::Device::ShowToast(status == 200 ? std::string("Ad loaded!") : "No Ads! code :" + std::to_string(status));
}

void UIAds::OnMessage(const sdk::WebViewMessage& message) {
  if (message.scheme != "qx" || message.path != "landing-page") return;
  const auto url = message.args.find("url");
  if (url == message.args.end()) return;
  // Decoded before the check, so the text that is tested is the text that is opened.
  const std::string address = TrafficInfo::UrlDecode(url->second);
  if (!IsOpenable(address)) {
    eng::Log::Warning("ads: landing page \"{}\" not opened: only web and store addresses are", address);
    return;
  }
  sdk::Device::OpenAddress(address);
}

void UIAds::ShowAd() {
  if (_noAds) return;
  if (eng::Image* i = img.Get()) i->SetColor(eng::Color::White());
  if (sdk::WebView* view = webView()) view->Show();
}

void UIAds::HideAd() {
  if (sdk::WebView* view = webView()) view->Hide();
}
