#include "game/scenes/WaterEffect.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"

void WaterEffect::Update() {
  if (!water) return;
  // Game time since start; the offset is not wrapped (a repeating texture does not need it to be).
  const float t = float(eng::Time::time());
  water->mainTextureOffset = {-0.08f * t, 0.05f * t};
}
