#pragma once
// Sends the game's named attribution events. Every event carries a one-entry map: its own name as the
// key and its value (empty when it has none). Nothing is queued, batched or filtered.
#include <string_view>

#include "game/core/SingleBase.h"

class AnalyticsEvents : public SingleBase<AnalyticsEvents> {
 public:
  void TrickEvent(std::string_view eventName, std::string_view eventValue = {});
};
