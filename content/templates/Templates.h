#pragma once
// Registration of the object templates, by resource path.
#include <vector>

#include "engine/math/Math.h"

namespace eng {
class GameObject;
}

namespace content {

inline constexpr const char* kGroundModlePath = "Tuning/GroundModle";

void RegisterGroundTemplates();
void RegisterRewardTemplates();
void RegisterPlayerTemplates();
void RegisterAudio();

// The run's first platform: a normal platform built in the scene, not taken from the pool.
eng::GameObject* BuildStartGround();

// What the platforms of the current map look like: the body colours taken in turn, the win platform's, and
// the top's cap (the body colour blended towards `cap` by `capBlend`: a lighter rim by default, snow in
// winter). Platforms copied after SetPlatformLook take it; the run scene sets it before its first platform.
struct PlatformLook {
  std::vector<eng::Color> colours;
  eng::Color win;
  eng::Color cap = eng::Color::White();
  float capBlend = 0.35f;
  float gloss = 0.3f;
};
PlatformLook DefaultPlatformLook();  // the tuning table's colours
void SetPlatformLook(const PlatformLook& look);

// "Theme/SciFi", "Theme/WinterFall", "Theme/Western", "Theme/Pirate": a small diorama of each map for the
// start menu, about 2 m across, its origin at the centre of its base.
void RegisterThemePieces();

}  // namespace content
