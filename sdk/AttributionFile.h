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
  AttributionFile();
  ~AttributionFile() override;
  AttributionFile(const AttributionFile&) = delete;
  AttributionFile& operator=(const AttributionFile&) = delete;

  void SetFolder(const std::string& dir);
  const std::string& FilePath() const { return path_; }
  // Opens the file now if it can; a failure is reported by the first event that cannot be written.
  void Open();
  void SendEvent(std::string_view name, const EventParams& params) override;
  void SendEvent(std::string_view name, std::span<const EventParam> params) override;

  // The local time as ISO-8601 with milliseconds and offset, e.g. "2024-05-01T09:30:00.250+02:00".
  static std::string LocalTimeIso8601();
  // The same into a buffer, without allocating; returns its length.
  static size_t LocalTimeIso8601(char (&out)[40]);

 private:
  bool EnsureOpen(bool report);
  void Fail(const std::string& why);
  template <class Params> void Write(std::string_view name, const Params& params);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool reported_ = false;
  std::string line_;  // reused line buffer, with room for the game's events
};

}  // namespace sdk
