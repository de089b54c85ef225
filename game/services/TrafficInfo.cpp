/*
 * Reads device and app facts on each call and percent-encodes them for a request. Encoding and
 * decoding work byte by byte, so multi-byte UTF-8 characters need no special case.
 */
#include "game/services/TrafficInfo.h"

#include <cstring>

#include "sdk/Device.h"

namespace {
bool Kept(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its string, so without the c != 0 test a zero byte
  // would pass unencoded.
  return c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string TrafficInfo::OS() { return UrlEncode(sdk::Device::OperatingSystem()); }
std::string TrafficInfo::DeviceModel() { return UrlEncode(sdk::Device::Model()); }
std::string TrafficInfo::DeviceId() { return UrlEncode(sdk::Device::DeviceId()); }
std::string TrafficInfo::AppName() { return UrlEncode(sdk::Device::App().name); }
std::string TrafficInfo::AppVersion() { return UrlEncode(sdk::Device::App().version); }
std::string TrafficInfo::Bundle() { return UrlEncode(sdk::Device::App().bundle); }

std::string TrafficInfo::UrlEncode(std::string_view param) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(param.size());
  // unsigned char keeps both digit indexes within 0 to 15 for bytes above 127: 0xC3 gives 12 and
  // 3, written as "%C3".
  for (unsigned char c : param) {
    if (Kept(c)) {
      out += char(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string TrafficInfo::UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: "%41" passes with 0 + 2 < 3 and becomes "A" (4 * 16 + 1 = 65), while
    // "%4" at the end is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
