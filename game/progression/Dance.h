#pragma once
// One dance of the shop's catalogue, as content sets it. The name is its identifier everywhere: in the
// save, as the animator switch that plays it, and as its music's path ("Music/" and the name).
#include <cstdint>
#include <string>

#include "engine/ui/Sprite.h"

struct Dance {
  eng::Sprite DanceImg;
  int32_t DancePrice = 0;  // coins
  std::string DanceName;
};
