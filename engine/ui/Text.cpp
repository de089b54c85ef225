#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawer.h"

namespace eng {
namespace {
int HAlign(TextAnchor a) { return int(a) % 3; }
int VAlign(TextAnchor a) { return int(a) / 3; }  // 0 upper, 1 middle, 2 lower
}  // namespace

Vector3 Text::scale() const { return transform().localScale(); }
void Text::SetScale(const Vector3& s) { transform().SetLocalScale(s); }

Text::Key Text::MakeKey(float ppu) const {
  Key k;
  int px = int(std::lround(fontSize_ * ppu));
  k.pixelSize = std::clamp(px, 0, Font::kMaxPixelSize);
  k.bold = bold_;
  k.hAlign = HAlign(alignment_);
  if (wrap_) {
    RectTransform* rt = rectTransform();
    float w = rt ? rt->rect().width : 0;
    // Wrap width in rasterised pixels; a font stretched past the largest size wraps proportionally.
    float shrink = px > 0 ? float(k.pixelSize) / float(px) : 1;
    k.wrapWidth = w > 0 ? std::max(1, int(std::floor(w * ppu * shrink))) : 0;
  }
  return k;
}

bool Text::Rasterise(float ppu) {
  if (ppu <= 0) ppu = 1;
  Key k = MakeKey(ppu);
  if (hasRendered_ && k == rendered_ && text_ == renderedText_) return hasPixels_;
  rendered_ = k;
  renderedText_ = text_;
  hasRendered_ = true;
  int px = int(std::lround(fontSize_ * ppu));
  renderedScale_ = k.pixelSize > 0 ? float(px) / float(k.pixelSize) / ppu : 1 / ppu;
  int w = 0, h = 0;
  hasPixels_ = Font::Render(text_, k.bold, k.pixelSize, k.wrapWidth, k.hAlign, w, h, scratch_);
  if (!hasPixels_) return false;
  ++rasterCount_;
  if (texture_)
    texture_->SetPixels(w, h, scratch_);
  else
    texture_ = std::make_shared<Texture>(w, h, scratch_, true);
  return true;
}

void Text::Draw(UiDrawer& drawer, const GraphicDrawState& state) {
  RectTransform* rt = rectTransform();
  if (!rt || !Rasterise(state.pixelsPerUnit)) return;
  Rect r = rt->rect();
  float tw = texture_->width() * renderedScale_, th = texture_->height() * renderedScale_;
  int ha = HAlign(alignment_), va = VAlign(alignment_);
  float x = ha == 0 ? r.x : ha == 1 ? r.x + (r.width - tw) * 0.5f : r.x + r.width - tw;
  float y = va == 0 ? r.y + r.height - th : va == 1 ? r.y + (r.height - th) * 0.5f : r.y;
  // Whole screen pixels keep glyph edges sharp when the label is unscaled.
  if (state.pixelsPerUnit > 0) {
    x = std::round(x * state.pixelsPerUnit) / state.pixelsPerUnit;
    y = std::round(y * state.pixelsPerUnit) / state.pixelsPerUnit;
  }
  Matrix4 m = transform().localToWorldMatrix();
  Rect uv{0, 0, 1, 1};
  Texture* tex = texture_.get();
  Rect none{0, 0, 0, 0};
  if (shadow_) {
    Color c = shadowColor_;
    c.a *= state.alpha * color().a;
    drawer.AddQuad(m, {x + shadowOffset_.x, y + shadowOffset_.y, tw, th}, uv, c, tex, none, 0);
  }
  if (outline_) {
    Color c = outlineColor_;
    c.a *= state.alpha * color().a;
    static const float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (auto& d : kDirs) drawer.AddQuad(m, {x + d[0] * outlineWidth_, y + d[1] * outlineWidth_, tw, th}, uv, c, tex, none, 0);
  }
  drawer.AddQuad(m, {x, y, tw, th}, uv, FinalColor(state.alpha), tex, none, 0);
}

}  // namespace eng
