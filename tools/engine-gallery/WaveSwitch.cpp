/*
 * Adds up frame time and inverts the Animator's bool at most once per update.
 */
#include "tools/engine-gallery/WaveSwitch.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace gallery {

void WaveSwitch::Update() {
  elapsed_ += eng::Time::deltaTime();
  if (elapsed_ < interval) return;
  // Keeps the overshoot so flips do not drift: 2.01 s leaves 0.01.
  elapsed_ -= interval;
  if (auto* a = GetComponent<eng::Animator>()) a->SetBool(parameter, !a->GetBool(parameter));
}

}  // namespace gallery
