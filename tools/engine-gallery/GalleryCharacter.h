#pragma once
// A little character made of primitives whose Animator switches between an idle bob and a wave of the
// right arm: a WaveSwitch flips the "Wave" bool every two seconds and the controller crossfades.
// Call inside a build scope.
#include "engine/anim/Animator.h"
#include "engine/math/Math.h"

namespace gallery {

// Feet on the floor at `at`, facing the -Z side (where the gallery's camera stands).
eng::Animator* BuildCharacter(const eng::Vector3& at);

}  // namespace gallery
