#pragma once
// A text label: UTF-8 text drawn with the DejaVu fonts (glyphs DejaVu lacks show as boxes), wrapped
// to the rect's width and aligned in it by one of nine anchors; several lines with '\n'. Optional
// bold, outline and drop shadow. The text is laid out at the canvas's pixel scale only when the
// text, size, weight, wrap width or alignment changed and only when drawn (never in headless runs);
// colour and scale are applied when drawing, so colour fades and scale pulses cost no re-layout.
// Its glyphs come from the shared UiAtlas, so neighbouring texts draw in one draw; with
// LEAPLING_TEXT_ATLAS=off each text is rasterised whole into a texture of its own, as it once was.
// `scale` is the transform's local scale, which the game reads back and tweens.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  // Copies into the text's own buffer, which keeps its room: a label that has held a text this long
  // before takes a new one without allocating.
  void SetText(std::string_view t) { text_.assign(t.data(), t.size()); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  bool bold() const { return bold_; }
  void SetBold(bool on) { bold_ = on; }
  // Wrap lines at the rect's width (on by default); off, lines only break at '\n'.
  bool wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }

  void SetOutline(bool on, Color c = Color::Black(), float width = 1.5f) {
    outline_ = on;
    outlineColor_ = c;
    outlineWidth_ = width;
  }
  bool outline() const { return outline_; }
  void SetShadow(bool on, Color c = Color(0, 0, 0, 0.5f), Vector2 offset = {2, -2}) {
    shadow_ = on;
    shadowColor_ = c;
    shadowOffset_ = offset;
  }
  bool shadow() const { return shadow_; }

  Vector3 scale() const;
  void SetScale(const Vector3& s);

  // Lays out (or rasterises) now if anything that shapes the pixels changed; true when there is
  // something to draw.
  bool Rasterise(float pixelsPerUnit);
  // How many times the text was laid out or rasterised (to check the caching).
  int rasterCount() const { return rasterCount_; }
  // Width and height in rasterised pixels of the block last made (0 before it or for an empty text).
  Vector2 renderedSize() const;
  // The glyphs last laid out from the atlas (empty when the atlas is off).
  const TextLayout& layout() const { return layout_; }

  void Draw(UiDrawer& drawer, const GraphicDrawState& state) override;

 private:
  struct Key {
    int pixelSize = 0;
    int wrapWidth = 0;
    int hAlign = 0;
    bool bold = false;
    bool atlas = true;
    unsigned atlasGeneration = 0;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(float pixelsPerUnit) const;

  std::string text_;
  int fontSize_ = 24;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool bold_ = false;
  bool wrap_ = true;
  bool outline_ = false;
  Color outlineColor_ = Color::Black();
  float outlineWidth_ = 1.5f;
  bool shadow_ = false;
  Color shadowColor_{0, 0, 0, 0.5f};
  Vector2 shadowOffset_{2, -2};

  Key rendered_;
  std::string renderedText_;
  bool hasRendered_ = false;
  bool hasPixels_ = false;
  float renderedScale_ = 1;  // canvas units per rasterised pixel
  std::shared_ptr<Texture> texture_;  // only with the atlas off
  TextLayout layout_;
  std::vector<uint8_t> scratch_;
  int rasterCount_ = 0;
};

}  // namespace eng
