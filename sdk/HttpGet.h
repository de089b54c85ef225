#pragma once
// One HTTP GET with limits, for the SDK stand-ins' worker threads (blocking; never call it on the main
// thread). A body over the size cap, or an answer not complete within the time limit, is refused.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace sdk {

struct HttpLimits {
  std::size_t maxBytes = 512 * 1024;
  std::chrono::milliseconds timeLimit{5000};  // the whole request: connect, headers and body
};

struct HttpAnswer {
  bool ok = false;    // an answer arrived whole within the limits (any status)
  int status = 0;     // its HTTP status
  std::string contentType;
  std::string body;
  std::string error;  // why not ok, in a few words for a log line
};

// http:// and https:// addresses. cancel, when set, ends a request at the next chance.
HttpAnswer HttpGet(const std::string& address, const HttpLimits& limits, const std::atomic<bool>* cancel = nullptr);

// "http://host:8765/a/b?c" → scheme "http", origin "http://host:8765", target "/a/b?c". False if malformed.
bool SplitAddress(const std::string& address, std::string& scheme, std::string& origin, std::string& target);

}  // namespace sdk
