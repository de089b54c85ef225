#pragma once
// Attribution SDK stand-in: the game sends named events with a map of strings. By default every event
// is appended as one JSON line to events.jsonl in the folder the app sets; tests can plug a recorder.
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace sdk {

using EventParams = std::map<std::string, std::string>;

// One parameter of an event, as views: the game's per-frame path sends these and allocates nothing.
struct EventParam {
  std::string_view key, value;
};

class AttributionBackend {
 public:
  virtual ~AttributionBackend() = default;
  virtual void SendEvent(std::string_view name, const EventParams& params) = 0;
  // Parameters in key order, keys distinct. By default they are copied into a map for the call above.
  virtual void SendEvent(std::string_view name, std::span<const EventParam> params);
};

class Attribution {
 public:
  // Folder that receives events.jsonl (the app passes its data folder before the first event). The file
  // is opened here, at start-up, so sending an event later only writes.
  static void SetFolder(const std::string& dir);
  static void SendEvent(std::string_view name, const EventParams& params);
  static void SendEvent(std::string_view name, std::span<const EventParam> params);
  // Routes events to another backend (a test recorder); null restores the events file.
  static void SetBackend(AttributionBackend* backend);
};

}  // namespace sdk
