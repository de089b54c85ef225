#pragma once
// The dance shop's catalogue: its entries in shop order.
#include <vector>

#include "game/progression/Dance.h"

struct SelectDance {
  std::vector<Dance> DanceList;
};
