#pragma once
// The pictures of the four theme maps, painted in code (cached): the menu's backdrop and the map list's pages.
#include "engine/ui/Sprite.h"

namespace content {
// index in the order of MapData::All; any other index gives the first map's picture.
const eng::Sprite& MapPicture(int index);
}  // namespace content
