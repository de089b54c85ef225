/*
 * Enabled lights put themselves in a shared list, which All and Main read.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderList.h"

namespace eng {

// Leaves no dangling pointer in the list if OnDisable did not run first.
Light::~Light() { RenderList<Light>::Remove(this); }
void Light::OnEnable() { RenderList<Light>::Add(this); }
void Light::OnDisable() { RenderList<Light>::Remove(this); }
const std::vector<Light*>& Light::All() { return RenderList<Light>::Items(); }
Light* Light::Main() {
  auto& l = RenderList<Light>::Items();
  return l.empty() ? nullptr : l.front();
}

}  // namespace eng
