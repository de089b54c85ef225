#pragma once
// Attribution SDK stand-in: the game sends named events with a map of strings. By default every event
// is appended as one JSON line to events.jsonl in the folder the app sets; tests can plug a recorder.
#include <map>
#include <string>
#include <string_view>

namespace sdk {

using EventParams = std::map<std::string, std::string>;

class AttributionBackend {
 public:
  virtual ~AttributionBackend() = default;
  virtual void SendEvent(std::string_view name, const EventParams& params) = 0;
};

class Attribution {
 public:
  // Folder that receives events.jsonl (the app passes its data folder before the first event).
  static void SetFolder(const std::string& dir);
  static void SendEvent(std::string_view name, const EventParams& params);
  // Routes events to another backend (a test recorder); null restores the events file.
  static void SetBackend(AttributionBackend* backend);
};

}  // namespace sdk
