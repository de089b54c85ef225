#pragma once
// A coloured rectangle, optionally textured by a sprite, with rounded corners (cornerRadius in canvas
// units, drawn antialiased), a partial fill (horizontal or vertical, from either end) and aspect-true
// sprite fitting.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical };

  const Sprite& sprite() const { return sprite_; }
  void SetSprite(Sprite s) { sprite_ = std::move(s); }
  float cornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float r) { cornerRadius_ = r < 0 ? 0 : r; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // Fraction shown, clamped to 0..1; used with a fill method.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }
  // Fill from the left/bottom (false) or the right/top (true).
  bool fillFromEnd() const { return fillFromEnd_; }
  void SetFillFromEnd(bool on) { fillFromEnd_ = on; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // The local rect actually covered (after aspect fitting and fill), relative to the pivot.
  Rect DrawnRect() const;
  void Draw(UiDrawer& drawer, const GraphicDrawState& state) override;

 private:
  Rect ShapeRect() const;
  Sprite sprite_;
  float cornerRadius_ = 0;
  FillMethod fillMethod_ = FillMethod::None;
  float fillAmount_ = 1;
  bool fillFromEnd_ = false;
  bool preserveAspect_ = false;
};

}  // namespace eng
