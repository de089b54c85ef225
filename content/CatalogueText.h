#pragma once
// content/data/catalogue.json as compiled into the game.
#include <string_view>

namespace content {
std::string_view CatalogueText();
}
