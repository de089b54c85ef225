/*
 * Fetches one http or https address with a blocking GET under a size cap and a time limit.
 * SplitAddress gives the origin to connect to and the target to ask for; two callbacks then
 * collect head and body and can stop the transfer. An answer is ok when it arrived whole, whatever
 * its status, so callers must check both.
 */
#include "sdk/HttpGet.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace sdk {

bool SplitAddress(const std::string& address, std::string& scheme, std::string& origin, std::string& target) {
  const auto colon = address.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const auto hostStart = colon + 3;
  auto pathStart = address.find_first_of("/?#", hostStart);
  if (pathStart == std::string::npos) pathStart = address.size();
  if (pathStart == hostStart) return false;  // no host
  origin = scheme + "://" + address.substr(hostStart, pathStart - hostStart);
  target = address.substr(pathStart);
  // The fragment is cut before the slash test, so a target of "#top" becomes empty and then "/".
  if (const auto hash = target.find('#'); hash != std::string::npos) target.resize(hash);
  if (target.empty() || target[0] != '/') target.insert(target.begin(), '/');
  return true;
}

HttpAnswer HttpGet(const std::string& address, const HttpLimits& limits, const std::atomic<bool>* cancel) {
  HttpAnswer answer;
  std::string scheme, origin, target;
  if (!SplitAddress(address, scheme, origin, target)) {
    answer.error = "not an address";
    return answer;
  }
  if (scheme != "http" && scheme != "https") {
    answer.error = "only http:// and https:// addresses can be fetched";
    return answer;
  }
  const auto start = std::chrono::steady_clock::now();
  // One deadline for the whole exchange. The client's timeouts below apply to single operations,
  // so a server sending slowly but steadily is caught only by late() in the callbacks.
  const auto deadline = start + limits.timeLimit;
  auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  auto cancelled = [&] { return cancel != nullptr && cancel->load(); };

  httplib::Client client(origin);
  const auto ms = limits.timeLimit.count();
  client.set_connection_timeout(std::chrono::milliseconds(ms));
  client.set_read_timeout(std::chrono::milliseconds(ms));
  client.set_write_timeout(std::chrono::milliseconds(ms));
  client.set_follow_location(false);

  bool tooLarge = false, tooSlow = false;
  auto result = client.Get(
      target,
      [&](const httplib::Response& head) {
        answer.status = head.status;
        answer.contentType = head.get_header_value("Content-Type");
        if (head.has_header("Content-Length")) {
          const auto length = std::strtoull(head.get_header_value("Content-Length").c_str(), nullptr, 10);
          if (length > limits.maxBytes) tooLarge = true;
        }
        if (late()) tooSlow = true;
        return !tooLarge && !tooSlow && !cancelled();
      },
      [&](const char* data, size_t n) {
        // Tested before appending, so the body never exceeds the cap: with 900 of 1000 bytes held,
        // 100 more fit and 101 do not.
        if (answer.body.size() + n > limits.maxBytes) {
          tooLarge = true;
          return false;
        }
        if (late()) {
          tooSlow = true;
          return false;
        }
        answer.body.append(data, n);
        return !cancelled();
      });
  if (!tooSlow && late()) tooSlow = true;
  // Our own reasons are tested first, because a transfer stopped by a callback also leaves an
  // error in result.
  if (tooLarge) {
    answer.error = "larger than " + std::to_string(limits.maxBytes / 1024) + " KB";
  } else if (tooSlow || (result.error() == httplib::Error::Read && late())) {
    answer.error = "no whole answer within " + std::to_string(ms) + " ms";
  } else if (cancelled()) {
    answer.error = "cancelled";
  } else if (!result) {
    answer.error = result.error() == httplib::Error::Connection ? std::string("cannot connect (is the server running?)")
                                                                : httplib::to_string(result.error());
  } else {
    answer.ok = true;
  }
  // A partial body is never handed on, though status and contentType may still be set.
  if (!answer.ok) answer.body.clear();
  return answer;
}

}  // namespace sdk
