/*
 * Supplies the building blocks for scenes and screens: coloured mesh objects, UI elements, and
 * three icons computed from formulas instead of loaded from image files. Images and labels both
 * start from the same placed element, and the progress bar is assembled from two images and a
 * slider. Each icon is painted into the UI atlas on the first call to its function and kept in a
 * static, so later calls return the same sprite.
 */
#include "content/Build.h"

#include <cmath>

#include "content/Painting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiAtlas.h"

namespace content {

// The mesh is a shared pointer, so several parts can use one mesh while each sets colour and gloss
// through its own renderer.
eng::GameObject* MeshPart(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                          eng::Color colour, eng::Vector3 localPos, float gloss) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  go->transform().SetLocalPosition(localPos);
  auto* mr = go->AddComponent<eng::MeshRenderer>();
  mr->mesh = std::move(mesh);
  mr->material().color = colour;
  mr->material().glossiness = gloss;
  return go;
}

eng::RectTransform* UiElement(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                              eng::Vector2 pos, eng::Vector2 pivot) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  go->SetLayer(eng::layers::UI);
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->Place(anchor, size, pos, pivot);
  return rt;
}

eng::Image* UiImage(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                    eng::Vector2 pos, eng::Color colour, float cornerRadius) {
  eng::RectTransform* rt = UiElement(name, parent, anchor, size, pos);
  auto* img = rt->gameObject()->AddComponent<eng::Image>();
  img->SetColor(colour);
  img->SetCornerRadius(cornerRadius);
  return img;
}

eng::Text* UiText(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                  eng::Vector2 pos, const std::string& text, int fontSize, eng::Color colour, eng::TextAnchor align) {
  eng::RectTransform* rt = UiElement(name, parent, anchor, size, pos);
  auto* t = rt->gameObject()->AddComponent<eng::Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetColor(colour);
  t->SetAlignment(align);
  t->SetRaycastTarget(false);  // labels never block the finger
  return t;
}

// The background is the root and carries the slider; the fill sits in a stretched area inside it.
// Values run from 0 to 100, so 42 means 42 percent. A radius of half the height rounds the ends
// fully: 20 high gives 10.
eng::Slider* UiProgressBar(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                           eng::Vector2 pos, eng::Color back, eng::Color fill) {
  eng::Image* bg = UiImage(name, parent, anchor, size, pos, back, size.y / 2);
  bg->SetRaycastTarget(false);
  eng::RectTransform* area = UiElement("Fill Area", &bg->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
  area->Stretch();
  eng::Image* bar = UiImage("Fill", &area->transform(), {0, 0.5f}, {0, 0}, {0, 0}, fill, size.y / 2);
  bar->SetRaycastTarget(false);
  bar->rectTransform()->Stretch();
  auto* slider = bg->gameObject()->AddComponent<eng::Slider>();
  slider->SetFillRect(bar->rectTransform());
  slider->SetMinValue(0);
  slider->SetMaxValue(100);
  // The bar is display only: game code sets its value, and both images already ignore raycasts.
  slider->SetInteractable(false);
  slider->SetValue(0);
  return slider;
}

namespace {
// Paints an icon of size n×n onto the UI atlas.
template <class F>
eng::Sprite Paint(int n, F shade) {
  return eng::UiAtlas::AddSprite(n, n, PaintPixels(n, shade));
}
// Coverage of an edge at signed distance d (negative inside), a pixel and a half wide at 128 px.
float Edge(float d) { return eng::Clamp01(0.5f - d * 40); }
}  // namespace

const eng::Sprite& CoinSprite() {
  static const eng::Sprite s = Paint(128, [](float u, float v) {
    float r = std::sqrt(u * u + v * v);
    float a = Edge(r - 0.95f);
    eng::Color rim = eng::Color::Hex(0xE8A317), face = eng::Color::Hex(0xFFD34D), shine = eng::Color::Hex(0xFFF2B0);
    eng::Color c = r > 0.78f ? rim : face;
    // A raised star-like mark and a soft highlight at the top left.
    float ang = std::atan2(v, u), star = 0.42f + 0.12f * std::cos(5 * ang);
    // The mark's radius swings between 0.30 and 0.54 five times around the circle, giving five
    // soft points, one of them facing right.
    if (r < star) c = eng::Lerp(face, rim, 0.55f);
    // The highlight is strongest at (-0.35, 0.4) and gone 0.35 away; even at its centre it mixes
    // in only 60 percent.
    float h = eng::Clamp01(1 - std::sqrt((u + 0.35f) * (u + 0.35f) + (v - 0.4f) * (v - 0.4f)) / 0.35f);
    c = eng::Lerp(c, shine, h * 0.6f);
    // Alpha goes in last, because the colour assignments and blends above would overwrite it.
    c.a = a;
    return c;
  });
  return s;
}

const eng::Sprite& NutSprite() {
  static const eng::Sprite s = Paint(128, [](float u, float v) {
    // A hexagon with a round hole.
    float ang = std::atan2(v, u), r = std::sqrt(u * u + v * v);
    // Folds the angle into -30 to 30 degrees around the nearest flat side, so one side's formula
    // serves all six. The added 4 pi keeps fmod's input positive, as fmod keeps the sign of its
    // input. At 90 degrees: 840 mod 60 is 0, minus 30 gives -30, a corner.
    float sector = std::fmod(ang + eng::kPi / 6 + 4 * eng::kPi, eng::kPi / 3) - eng::kPi / 6;
    float hex = r * std::cos(sector) - 0.86f;
    float hole = 0.34f - r;
    // The larger distance wins, so a pixel must be inside the hexagon and outside the hole. At r =
    // 0.2 the hole term is 0.14, which makes it transparent.
    float a = Edge(std::max(hex, hole));
    eng::Color c = eng::Lerp(eng::Color::Hex(0x9AA6B8), eng::Color::Hex(0xDCE3EE), eng::Clamp01(0.5f + 0.5f * v));
    if (r < 0.48f) c = eng::Color::Hex(0x7D889B);
    c.a = a;
    return c;
  });
  return s;
}

const eng::Sprite& OilDrumSprite() {
  static const eng::Sprite s = Paint(128, [](float u, float v) {
    // A barrel: a rounded rectangle with two rings.
    float dx = std::fabs(u) - 0.62f, dy = std::fabs(v) - 0.85f;
    // Distance to a 0.62 by 0.85 half-size box, grown by 0.08 to round its corners. At (0.8, 0),
    // dx is 0.18 and d is 0.10, so the pixel is clear.
    float d = std::sqrt(std::max(dx, 0.0f) * std::max(dx, 0.0f) + std::max(dy, 0.0f) * std::max(dy, 0.0f)) +
              std::min(std::max(dx, dy), 0.0f) - 0.08f;
    eng::Color c = eng::Lerp(eng::Color::Hex(0xC7402D), eng::Color::Hex(0xF26B4F), eng::Clamp01(0.5f - 0.6f * u));
    // Taking the absolute value of v first lets one test draw both rings, at 0.45 above and below
    // the middle.
    if (std::fabs(std::fabs(v) - 0.45f) < 0.06f) c = eng::Color::Hex(0x8E2A1D);
    c.a = Edge(d);
    return c;
  });
  return s;
}

}  // namespace content
