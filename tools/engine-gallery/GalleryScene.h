#pragma once
// The gallery's one scene: pastel lit and shadowed primitives on a fogged floor, a jump arc, particles,
// a UI panel of widgets, a ragdoll dropped onto boxes and an animated character. Build it once the
// display (if any) is open and the engine modules are installed; it builds inside its own scope.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "tools/engine-gallery/ClickCounter.h"
#include "tools/engine-gallery/GalleryRagdoll.h"
#include "tools/engine-gallery/PageSnap.h"

namespace gallery {

struct SceneOptions {
  // Plays the scripted finger (button clicks, a slider drag, toggle taps, a page swipe).
  bool demoPointer = false;
};

struct Scene {
  eng::Handle<eng::Camera> camera;
  Ragdoll ragdoll;
  float boxesTop = 0;  // height of the highest box under the ragdoll, metres
  eng::Handle<ClickCounter> clicks;
  eng::Handle<PageSnap> pages;
  eng::Handle<eng::Animator> character;
};

// Reference resolution of the UI (landscape; the canvas scales to other window sizes).
inline constexpr int kReferenceWidth = 1280;
inline constexpr int kReferenceHeight = 720;

Scene BuildScene(const SceneOptions& options = {});

}  // namespace gallery
