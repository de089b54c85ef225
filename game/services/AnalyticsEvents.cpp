#include "game/services/AnalyticsEvents.h"

#include "sdk/Attribution.h"

namespace {
// Made at start-up, so the first event of a run (a win in the middle of play) allocates nothing.
[[maybe_unused]] AnalyticsEvents* const kMadeAtStart = AnalyticsEvents::Instance();
}  // namespace

void AnalyticsEvents::TrickEvent(std::string_view eventName, std::string_view eventValue) {
  const sdk::EventParam values[] = {{eventName, eventValue}};
  sdk::Attribution::SendEvent(eventName, values);
}
