#pragma once
// Device and app facts sent with every cross-promotion request. Idfa is the one stored value (empty until
// the device delivers the advertising id, sent as it stands); the others are read from the device each
// time and percent-encoded for the query.
#include <string>
#include <string_view>

class TrafficInfo {
 public:
  static inline std::string Idfa;

  static std::string OS();
  static std::string DeviceModel();
  static std::string DeviceId();
  static std::string AppName();
  static std::string AppVersion();
  static std::string Bundle();

  // Percent-encoding of a whole address: letters, digits, "-._~" and the reserved characters
  // (":/?#[]@!$&'()*+,;=") stay; every other byte of the UTF-8 text, space and "%" included, becomes
  // "%" and two upper-case hexadecimal digits.
  static std::string UrlEncode(std::string_view param);
  // The inverse, for addresses that arrive encoded: "%XX" becomes its byte; a "%" not followed by two
  // hexadecimal digits stays as it is. "+" stays a plus.
  static std::string UrlDecode(std::string_view text);
};
