/*
 * Multiplies colour, tint and group alpha per channel, and passes hit tests to the RectTransform
 * on the same object; without one nothing is hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Color Graphic::FinalColor(float groupAlpha) const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha};
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

bool Graphic::HitTest(Vector2 screen) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace eng
