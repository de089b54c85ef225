#include "game/services/AnalyticsEvents.h"

#include "sdk/Attribution.h"

void AnalyticsEvents::TrickEvent(std::string_view eventName, std::string_view eventValue) {
  sdk::EventParams values;
  values.emplace(std::string(eventName), std::string(eventValue));
  sdk::Attribution::SendEvent(eventName, values);
}
