/*
 * Turns a label's string into a block of glyphs, keeps it, and draws it aligned in its rect. Draw
 * asks Rasterise for the block at the canvas's pixel scale, and Rasterise redoes the work only
 * when the Key or the string differs from last time. The block lies in layout_ or in texture_, and
 * rendered_.atlas tells the readers which. renderedScale_ takes its pixels back to canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiDrawer.h"

namespace eng {
namespace {
// Relies on TextAnchor's order, row by row: MiddleRight is 5, so 5 % 3 = 2 (right) and 5 / 3 = 1
// (middle).
int HAlign(TextAnchor a) { return int(a) % 3; }
int VAlign(TextAnchor a) { return int(a) / 3; }  // 0 upper, 1 middle, 2 lower
}  // namespace

Vector2 Text::renderedSize() const {
  if (!hasPixels_) return {0, 0};
  if (rendered_.atlas) return {float(layout_.width), float(layout_.height)};
  return texture_ ? Vector2(float(texture_->width()), float(texture_->height())) : Vector2(0, 0);
}

Vector3 Text::scale() const { return transform().localScale(); }
void Text::SetScale(const Vector3& s) { transform().SetLocalScale(s); }

Text::Key Text::MakeKey(float ppu) const {
  Key k;
  int px = int(std::lround(fontSize_ * ppu));
  k.pixelSize = std::clamp(px, 0, Font::kMaxPixelSize);
  k.bold = bold_;
  k.hAlign = HAlign(alignment_);
  k.atlas = UiAtlas::enabled();
  // Stays 0 with the atlas off, so dropping atlas pages does not make a text with its own texture
  // render again.
  k.atlasGeneration = k.atlas ? UiAtlas::generation() : 0;
  if (wrap_) {
    RectTransform* rt = rectTransform();
    float w = rt ? rt->rect().width : 0;
    // Wrap width in rasterised pixels; a font stretched past the largest size wraps proportionally.
    float shrink = px > 0 ? float(k.pixelSize) / float(px) : 1;
    // If the font size were capped from 200 to 100 pixels, shrink is 0.5 and a 300 pixel wide rect
    // wraps at 150. 0 stands for no wrap width.
    k.wrapWidth = w > 0 ? std::max(1, int(std::floor(w * ppu * shrink))) : 0;
  }
  return k;
}

bool Text::Rasterise(float ppu) {
  if (ppu <= 0) ppu = 1;
  Font::CloseIdle();
  Key k = MakeKey(ppu);
  // A failed result is kept too: the same text and key return false without another try.
  if (hasRendered_ && k == rendered_ && text_ == renderedText_) return hasPixels_;
  rendered_ = k;
  renderedText_ = text_;
  hasRendered_ = true;
  int px = int(std::lround(fontSize_ * ppu));
  // Size 24 at 2 pixels a unit gives px 48; uncapped, the scale is 48 / 48 / 2 = 0.5, so 100
  // pixels cover 50 units. A capped size is stretched by px / pixelSize.
  renderedScale_ = k.pixelSize > 0 ? float(px) / float(k.pixelSize) / ppu : 1 / ppu;
  if (k.atlas) {
    texture_.reset();
    hasPixels_ = Font::Layout(text_, k.bold, k.pixelSize, k.wrapWidth, k.hAlign, layout_);
    if (hasPixels_) ++rasterCount_;
    return hasPixels_;
  }
  layout_.glyphs.clear();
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
  const Vector2 size = renderedSize();
  float tw = size.x * renderedScale_, th = size.y * renderedScale_;
  int ha = HAlign(alignment_), va = VAlign(alignment_);
  float x = ha == 0 ? r.x : ha == 1 ? r.x + (r.width - tw) * 0.5f : r.x + r.width - tw;
  float y = va == 0 ? r.y + r.height - th : va == 1 ? r.y + (r.height - th) * 0.5f : r.y;
  // Whole screen pixels keep glyph edges sharp when the label is unscaled.
  if (state.pixelsPerUnit > 0) {
    x = std::round(x * state.pixelsPerUnit) / state.pixelsPerUnit;
    y = std::round(y * state.pixelsPerUnit) / state.pixelsPerUnit;
  }
  Matrix4 m = transform().localToWorldMatrix();
  Rect none{0, 0, 0, 0};
  const float s = renderedScale_;
  // The whole text once at an offset: its glyphs from the atlas, or its own texture.
  auto emit = [&](float dx, float dy, Color c) {
    if (!rendered_.atlas) {
      drawer.AddQuad(m, {x + dx, y + dy, tw, th}, {0, 0, 1, 1}, c, texture_.get(), none, 0);
      return;
    }
    for (const GlyphQuad& g : layout_.glyphs) {
      Texture* page = UiAtlas::Page(g.page);
      if (!page) continue;
      // Read at each draw, because a page may have grown since the layout: texels stay put but
      // their 0..1 coordinates change.
      const float pw = float(page->width()), ph = float(page->height());
      drawer.AddQuad(m, {x + dx + g.rect.x * s, y + dy + g.rect.y * s, g.rect.width * s, g.rect.height * s},
                     {g.texels.x / pw, g.texels.y / ph, g.texels.width / pw, g.texels.height / ph}, c, page, none, 0);
    }
  };
  if (shadow_) {
    Color c = shadowColor_;
    // Takes in the label's own alpha, so the shadow fades with the text.
    c.a *= state.alpha * color().a;
    emit(shadowOffset_.x, shadowOffset_.y, c);
  }
  if (outline_) {
    Color c = outlineColor_;
    c.a *= state.alpha * color().a;
    // 0.7 is about 1/√2, which keeps the diagonal copies at nearly the same distance as the
    // straight ones.
    static const float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (auto& d : kDirs) emit(d[0] * outlineWidth_, d[1] * outlineWidth_, c);
  }
  // Comes last so the text lies over its shadow and outline.
  emit(0, 0, FinalColor(state.alpha));
}

}  // namespace eng
