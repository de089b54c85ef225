#pragma once
// Plugs the UI into the frame loop: the layout pass in FramePhase::PreRender (always) and the drawer in
// FramePhase::Render (only when drawing; install after the 3D renderer so the UI lands on top), and the
// scripted-input locator that turns "Panel/Button" paths into screen points. Headless runs install it
// without drawing: layout, raycasts and widget state behave the same, and no GL call is made.
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace eng {

class UiSystem {
 public:
  // Installing again replaces the previous hooks.
  static void Install(bool draw);
  static void Uninstall();
  static bool installed();
  static bool drawing();
  // The screen centre (lower-left origin) of the element at `path` below a canvas object (for example
  // "WinPanel/Claim"; the canvas's own name may lead the path), if it is active in the hierarchy on an
  // enabled canvas; topmost canvas first. nullopt for a hidden or unknown element.
  static std::optional<Vector2> Locate(const std::string& path);
};

}  // namespace eng
