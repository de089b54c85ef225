#pragma once
// One skin of the shop's catalogue, as content sets it.
#include <cstdint>
#include <string>

#include "engine/ui/Sprite.h"

struct Skins {
  eng::Sprite skinImg;
  int32_t skinPrice = 1000;  // coins
  int32_t sceneNumber = 0;   // copied to the entry, read by nothing
  bool isBuy = false;        // read by nothing: ownership comes from the saved list
  std::string templatePath;  // the model template, and the skin's identifier in the save
  std::string Name;          // shown, and part of the attribution events' names
};
