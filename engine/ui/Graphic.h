#pragma once
// Base of everything a canvas draws (Image, Text). A graphic fills its RectTransform's rect; its colour
// is multiplied by a tint that selectables set for their hover, pressed and disabled looks, and by the
// alpha of enclosing CanvasGroups. With raycastTarget on, it catches pointer raycasts, whatever its
// alpha (a fully transparent image is an invisible hit area).
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class RectTransform;
class UiDrawer;

struct GraphicDrawState {
  float alpha = 1;          // product of the enclosing CanvasGroups' alpha
  float pixelsPerUnit = 1;  // the canvas scale factor: screen pixels per canvas unit
};

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Multiplier applied on top of the colour (set by Selectable; white means none).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  // colour × tint × group alpha.
  Color FinalColor(float groupAlpha) const;

  RectTransform* rectTransform() const;
  // Hit test in screen pixels; the default is the rect.
  virtual bool HitTest(Vector2 screen) const;
  // Emits this graphic's quads (only called when drawing is on).
  virtual void Draw(UiDrawer& drawer, const GraphicDrawState& state) = 0;

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace eng
