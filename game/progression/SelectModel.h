#pragma once
// The skin shop's catalogue: its entries in shop order.
#include <vector>

#include "game/progression/Skins.h"

struct SelectModel {
  std::vector<::Skins> Skins;
};
