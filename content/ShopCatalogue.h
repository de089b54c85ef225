#pragma once
// The shops' catalogues, read from the "skins" and "dances" sections of content/data/catalogue.json (built
// into the executable; LEAPLING_CATALOGUE=FILE reads another file instead, for trying prices).
//
// A skin is {"Name", "templatePath", "skinPrice", "sceneNumber" (optional)}, a dance {"DanceName",
// "DancePrice"}; pictures are drawn from the path or name. An entry that is malformed (a missing or wrong
// field, a negative price, a path with no model template, a dance without its music or animation, an
// identifier that contains or is contained in an earlier one) is logged and skipped. A file that is not a
// JSON object, or a section that is missing, not a list or has no usable entry, keeps the built-in default
// of that section: the first skin "Player/P_0" or the first dance "Swing". The default item, which every
// player owns from the start, is always in its catalogue, first if the file left it out.
#include <memory>
#include <string_view>

#include "game/progression/SelectDance.h"
#include "game/progression/SelectModel.h"

namespace content {

struct ShopCatalogue {
  std::shared_ptr<SelectModel> skins;
  std::shared_ptr<SelectDance> dances;
};

ShopCatalogue ReadShopCatalogue(std::string_view json);
// Reads the catalogue, makes it the one in use and tells the game which identifiers it offers (so a saved
// choice of something no longer offered falls back to the default). Needs the templates and music.
void RegisterShopCatalogue();
// The catalogue in use; empty catalogues until RegisterShopCatalogue has run.
const ShopCatalogue& CurrentShopCatalogue();
// Everything the shops need beyond the characters: the dances' music, the entry templates and the catalogue.
// Runs after the character templates and the run's audio are registered.
void RegisterShops();
}  // namespace content
