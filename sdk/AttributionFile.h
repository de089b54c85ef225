#pragma once
// Appends each event to DIR/events.jsonl as {"event": NAME, "params": {KEY: VALUE}, "time": ISO-8601}.
// The file is opened in append mode once and flushed after every line, so a killed process keeps
// every event sent. A failing folder or write is logged once (until a write succeeds again).
#include <cstdio>
#include <string>
#include <string_view>

#include "sdk/Attribution.h"

namespace sdk {

class AttributionFile : public AttributionBackend {
 public:
  AttributionFile() = default;
  ~AttributionFile() override;
  AttributionFile(const AttributionFile&) = delete;
  AttributionFile& operator=(const AttributionFile&) = delete;

  void SetFolder(const std::string& dir);
  const std::string& FilePath() const { return path_; }
  void SendEvent(std::string_view name, const EventParams& params) override;

  // The local time as ISO-8601 with milliseconds and offset, e.g. "2024-05-01T09:30:00.250+02:00".
  static std::string LocalTimeIso8601();

 private:
  bool EnsureOpen();
  void Fail(const std::string& why);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool reported_ = false;
  std::string line_;  // reused line buffer
};

}  // namespace sdk
