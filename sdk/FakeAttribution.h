#pragma once
// Test recorder for attribution events: install it with Attribution::SetBackend(&fake).
#include <string>
#include <vector>

#include "sdk/Attribution.h"

namespace sdk {

class FakeAttribution : public AttributionBackend {
 public:
  struct Event {
    std::string name;
    EventParams params;
  };
  void SendEvent(std::string_view name, const EventParams& params) override {
    events.push_back(Event{std::string(name), params});
  }
  std::vector<Event> events;
};

}  // namespace sdk
