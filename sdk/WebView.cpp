/*
 * Splits custom-scheme links into messages and chooses which web view an object gets. Parsing
 * works on the link alone and keeps no state. Create and SetMaker share one process-wide maker, so
 * SetMaker has to run before the Create it is meant to affect.
 */
#include "sdk/WebView.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "sdk/HtmlWebView.h"

namespace sdk {
namespace {
WebView::Maker& CurrentMaker() {
  static WebView::Maker maker;
  return maker;
}
}  // namespace

bool ParseWebViewMessage(std::string_view link, WebViewMessage& out) {
  out = WebViewMessage{};
  const auto colon = link.find(':');
  // An empty scheme, as in ":x", is refused too; out is already cleared by then.
  if (colon == std::string_view::npos || colon == 0) return false;
  out.scheme.assign(link.substr(0, colon));
  std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  std::string_view rest = link.substr(colon + 1);
  if (rest.starts_with("//")) rest.remove_prefix(2);
  // The fragment is cut first, so a '?' behind the '#' does not start a query.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const auto q = rest.find('?');
  std::string_view path = rest.substr(0, q);
  while (path.ends_with('/')) path.remove_suffix(1);
  out.path.assign(path);
  if (q == std::string_view::npos) return true;
  std::string_view query = rest.substr(q + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) {
      const auto eq = pair.find('=');
      std::string key(pair.substr(0, eq));
      // The first of repeated keys wins, as a page's own script would read it.
      out.args.emplace(std::move(key), eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1)));
    }
    // Needed to end the loop: npos + 1 wraps to 0, so the last pair would be read again for ever.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return true;
}

WebView* WebView::Create(eng::GameObject* obj) {
  if (CurrentMaker()) return CurrentMaker()(obj);
  return obj->AddComponent<HtmlWebView>();
}

void WebView::SetMaker(Maker maker) { CurrentMaker() = std::move(maker); }

}  // namespace sdk
