#pragma once
// The ad network's ids supplied with this build.
#include "game/services/AdSettings.h"

namespace content {

const AdSettings& AdIds();
// Makes them the ones the ad components start from; RegisterAll does it.
void RegisterAdIds();

}  // namespace content
