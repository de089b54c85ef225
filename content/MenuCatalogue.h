#pragma once
// The start menu's part of the catalogue: what each map asks to be unlocked, and the seven sign-in rows.
// Built-in values stand for every entry; the compiled-in catalogue replaces those it gives well formed.
// A malformed entry (a wrong shape, an unknown map, a number out of range) is logged, naming it, and the
// built-in value stays.
#include <array>
#include <string>
#include <string_view>

#include "game/progression/SignSystem.h"

namespace content {

struct MapRequirement {
  std::string name;
  int stars = 0;
  int oilDrums = 0;
  int tools = 0;
  int coins = 0;
};

struct MenuCatalogue {
  std::array<MapRequirement, 4> maps;  // in the order of MapData::All
  std::array<SignSystem::Day, SignSystem::kDays> signIn;

  static MenuCatalogue BuiltIn();
  // The built-in values with what the text gives; a text that is not a JSON object keeps them all.
  static MenuCatalogue Parse(std::string_view json);
  // content/data/catalogue.json as compiled in, read once.
  static const MenuCatalogue& Current();
};

}  // namespace content
