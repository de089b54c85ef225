/*
 * Draws a sprite or plain colour as one quad in three steps: ShapeRect fits the rect to the
 * sprite's aspect, DrawnRect cuts that by the fill, and Draw maps the cut back onto the sprite's
 * texels.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawer.h"

namespace eng {

Rect Image::ShapeRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {0, 0, 0, 0};
  Rect r = rt->rect();
  if (preserveAspect_ && sprite_.valid() && r.width > 0 && r.height > 0) {
    float a = sprite_.aspect();
    // Too wide for the sprite, so the height stays and the width shrinks about the middle: 200 x
    // 100 with aspect 1 becomes 100 x 100, moved right by 50.
    if (r.width / r.height > a) {
      float w = r.height * a;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / a;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  return r;
}

Rect Image::DrawnRect() const {
  Rect r = ShapeRect();
  if (fillMethod_ == FillMethod::Horizontal) {
    float w = r.width * fillAmount_;
    if (fillFromEnd_) r.x += r.width - w;
    r.width = w;
  } else if (fillMethod_ == FillMethod::Vertical) {
    float h = r.height * fillAmount_;
    if (fillFromEnd_) r.y += r.height - h;
    r.height = h;
  }
  return r;
}

void Image::Draw(UiDrawer& drawer, const GraphicDrawState& state) {
  Rect shape = ShapeRect();
  Rect quad = DrawnRect();
  if (quad.width <= 0 || quad.height <= 0) return;
  Rect uv = sprite_.UvRect();
  // The texture region follows the fill so that a filled bar is cut, not squeezed.
  Rect quv = uv;
  // A quarter fill from the right starts 0.75 along the shape, so it takes the last quarter of uv.
  // The check avoids dividing by zero.
  if (shape.width > 0 && shape.height > 0) {
    quv.x = uv.x + uv.width * (quad.x - shape.x) / shape.width;
    quv.y = uv.y + uv.height * (quad.y - shape.y) / shape.height;
    quv.width = uv.width * quad.width / shape.width;
    quv.height = uv.height * quad.height / shape.height;
  }
  Color c = FinalColor(state.alpha);
  if (c.a <= 0) return;
  drawer.AddQuad(transform().localToWorldMatrix(), quad, quv, c, sprite_.texture.get(), shape, cornerRadius_);
}

}  // namespace eng
