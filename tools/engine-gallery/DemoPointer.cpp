/*
 * Replays timed steps as injected pointer input. Each Update advances a frame counter and plays
 * the steps that have come due, measuring the target element at that moment, so an element that
 * has moved since the scene was built is still hit.
 */
#include "tools/engine-gallery/DemoPointer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace gallery {

bool DemoPointer::PointOf(const Step& s, eng::Vector2& out) const {
  eng::GameObject* go = eng::GameObject::Find(s.path);
  auto* rt = go ? go->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) {
    eng::Log::Warning("DemoPointer: no UI element at \"{}\"; step skipped", s.path);
    return false;
  }
  eng::Rect r = rt->GetWorldRect();
  // With x 100, width 200 and a fraction of 0.25 the point lies at 150.
  out = {r.x + r.width * s.at.x, r.y + r.height * s.at.y};
  return true;
}

void DemoPointer::Update() {
  ++frame_;
  // Steps that share a frame all play in one Update; a step listed too late waits for those before
  // it.
  while (next_ < steps.size() && steps[next_].frame <= frame_) {
    const Step& s = steps[next_++];
    eng::Vector2 p;
    switch (s.action) {
      case Action::Press:
        if (PointOf(s, p)) eng::Input::InjectPress(p);
        break;
      case Action::Move:
        if (PointOf(s, p)) eng::Input::InjectMove(p);
        break;
      case Action::Release:
        eng::Input::InjectRelease();
        break;
    }
  }
}

}  // namespace gallery
