// The cross-promotion side: percent-encoding and decoding never crash and decoding undoes encoding, and any
// link the page could hand over parses safely into (scheme, path, arguments).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Quiet.h"
#include "game/services/TrafficInfo.h"
#include "sdk/WebView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string encoded = TrafficInfo::UrlEncode(text);
  // Encoding keeps the reserved characters, "%" among the encoded ones: so decoding gives the text back.
  if (TrafficInfo::UrlDecode(encoded) != text) std::abort();
  (void)TrafficInfo::UrlDecode(text);
  sdk::WebViewMessage m;
  if (sdk::ParseWebViewMessage(text, m) && m.scheme.empty()) std::abort();
  return 0;
}
