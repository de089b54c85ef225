/*
 * Draws three independent channels between 0 and 1 and writes them to the material of its own
 * object's renderer; without a renderer it logs a warning and changes nothing.
 */
#include "game/gameplay/ChangeColor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

void ChangeColor::OnEnable() {
  eng::MeshRenderer* renderer = GetComponent<eng::MeshRenderer>();
  if (!renderer) {
    eng::Log::Warning("ChangeColor on \"{}\": no mesh renderer to colour", name());
    return;
  }
  const float r = eng::Random::Range(0.0f, 1.0f);
  const float g = eng::Random::Range(0.0f, 1.0f);
  const float b = eng::Random::Range(0.0f, 1.0f);
  renderer->material().color = eng::Color(r, g, b, 1.0f);
}
