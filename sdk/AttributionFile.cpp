/*
 * Turns events into JSON lines and appends them to a file. Both SendEvent forms share Write, which
 * opens the file if needed, builds the line in the reused line_ buffer and flushes it. After a
 * failure the file is closed and the next event tries again, while reported_ limits the log to one
 * error per run of failures.
 */
#include "sdk/AttributionFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace sdk {

AttributionFile::AttributionFile() { line_.reserve(512); }

AttributionFile::~AttributionFile() {
  if (file_) std::fclose(file_);
}

// Only stores the path; opening is left to Open or the next event. Clearing reported_ lets a new
// folder log its own first failure.
void AttributionFile::SetFolder(const std::string& dir) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  path_ = dir.empty() ? std::string() : (std::filesystem::path(dir) / "events.jsonl").string();
  reported_ = false;
}

void AttributionFile::Fail(const std::string& why) {
  if (reported_) return;
  reported_ = true;
  eng::Log::Error("attribution: {}; events are dropped until a write succeeds", why);
}

bool AttributionFile::EnsureOpen(bool report) {
  if (file_) return true;
  if (path_.empty()) {
    if (report) Fail("no events folder was set");
    return false;
  }
  std::error_code ec;
  // An error here is not looked at, since the fopen below then fails and gives the reason.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    if (report) Fail("cannot open \"" + path_ + "\": " + std::strerror(errno));
    return false;
  }
  return true;
}

void AttributionFile::Open() { EnsureOpen(false); }

void AttributionFile::SendEvent(std::string_view name, const EventParams& params) { Write(name, params); }

void AttributionFile::SendEvent(std::string_view name, std::span<const EventParam> params) { Write(name, params); }

template <class Params>
void AttributionFile::Write(std::string_view name, const Params& params) {
  if (!EnsureOpen(true)) return;
  line_.clear();
  line_ += "{\"event\": ";
  eng::AppendJsonString(line_, name);
  line_ += ", \"params\": {";
  bool first = true;
  for (const auto& [k, v] : params) {  // a map's pairs or EventParams, both in key order
    if (!first) line_ += ", ";
    first = false;
    eng::AppendJsonString(line_, k);
    line_ += ": ";
    eng::AppendJsonString(line_, v);
  }
  line_ += "}, \"time\": ";
  char time[40];
  eng::AppendJsonString(line_, std::string_view(time, LocalTimeIso8601(time)));
  line_ += "}\n";
  // A short write and a failed flush both count as failure, because buffered data may only hit the
  // error when flushed.
  const bool ok = std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size() && std::fflush(file_) == 0;
  if (!ok) {
    Fail("writing \"" + path_ + "\" failed: " + std::strerror(errno));
    // Reopen on the next event: the stream may be in an error state.
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  if (reported_) {
    eng::Log::Info("attribution: writing \"{}\" works again", path_);
    reported_ = false;
  }
}

std::string AttributionFile::LocalTimeIso8601() {
  char out[40];
  return std::string(out, LocalTimeIso8601(out));
}

// Returns the length without the terminator.
size_t AttributionFile::LocalTimeIso8601(char (&out)[40]) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char base[32];
  std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &local);
  const long off = local.tm_gmtoff / 60;  // minutes east of UTC
  const long a = off < 0 ? -off : off;
  // The sign is printed apart from the absolute value: 210 minutes west gives off = -210 and a =
  // 210, written as -03:30.
  const int n = std::snprintf(out, sizeof out, "%s.%03d%c%02ld:%02ld", base, ms, off < 0 ? '-' : '+', a / 60, a % 60);
  // snprintf returns the length it wanted, so the result is capped at the 39 characters the buffer
  // can hold.
  return n < 0 ? 0 : std::min(size_t(n), sizeof out - 1);
}

}  // namespace sdk
