/*
 * Paints four tall pictures by formula, with no image files. Each scene function takes one point,
 * u from left to right and v from bottom to top, both 0 to 1, and layers its shapes from back to
 * front, so a later line covers an earlier one. Pixels averages such points into RGBA bytes, Paint
 * hands that work to a texture as a callback, and MapPicture keeps the finished sprites for the
 * life of the program.
 */
#include "content/scenes/MapPictures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {
namespace {

using eng::Color;

constexpr int kW = 256, kH = 320;

// Scatters x to a repeatable value between 0 and 1. Scenes keep no state between points, so all
// points of one tower or flake must get the same number from here.
float Hash(float x) {
  const float s = std::sin(x * 127.1f + 311.7f) * 43758.5453f;
  return s - std::floor(s);
}
// A straight ramp from 0 at a to 1 at b, clamped outside; a and b must differ, as it divides by
// their gap.
float Smooth(float a, float b, float x) { return eng::Clamp01((x - a) / (b - a)); }
// Soft coverage of a shape at signed distance d (in picture units, negative inside).
float Cover(float d) { return eng::Clamp01(0.5f - d * float(kH) * 0.9f); }
Color Over(Color base, Color top, float a) { return eng::Lerp(base, top, eng::Clamp01(a)); }
// Signed distance in picture heights. The factor 0.64 is (256 / 320) squared, so it must change
// with kW and kH or circles turn oval.
float Circle(float u, float v, float cx, float cy, float r) {
  return std::sqrt((u - cx) * (u - cx) * 0.64f + (v - cy) * (v - cy)) - r;  // u is squeezed: the picture is tall
}

// The city at dusk: a ringed planet over a skyline of towers with lit windows.
Color SciFi(float u, float v) {
  Color c = eng::Lerp(Color::Hex(0xE48BC9), Color::Hex(0x2E2E73), Smooth(0.1f, 0.95f, v));
  c = Over(c, Color::Hex(0xFFE6F6), Cover(Circle(u, v, 0.7f, 0.8f, 0.09f)));
  const float ring = std::fabs((v - 0.8f) - (u - 0.7f) * 0.25f);
  if (std::fabs(u - 0.7f) < 0.2f && ring < 0.008f) c = Over(c, Color::Hex(0xFFC1E8), 0.8f);
  for (int layer = 0; layer < 2; ++layer) {
    const float cols = layer ? 9.0f : 6.0f, col = std::floor(u * cols);
    // The offset of 17 gives the two layers different hash inputs. Far towers reach 0.38 to 0.6,
    // near ones 0.22 to 0.4, leaving the far tops visible.
    const float h = (layer ? 0.22f : 0.38f) + Hash(col + layer * 17) * (layer ? 0.18f : 0.22f);
    const float inCol = u * cols - col;
    if (inCol > 0.12f && inCol < 0.9f && v < h) {
      const Color tower = layer ? Color::Hex(0x262A5C) : Color::Hex(0x4A4A94);
      // Wipes the far layer's windows before this tower draws its own.
      c = tower;
      const float wx = std::floor(inCol * 5), wy = std::floor(v * 60);
      if (std::fmod(inCol * 5, 1.0f) > 0.35f && std::fmod(v * 60, 1.0f) > 0.4f && Hash(wx + wy * 7 + col * 3) > 0.55f)
        c = Hash(wx * 3 + wy) > 0.5f ? Color::Hex(0xFFE58A) : Color::Hex(0x7FF0FF);
    }
  }
  return c;
}

// A snowy town: pale sky, white peaks, pines on the snow and falling flakes.
Color Winter(float u, float v) {
  Color c = eng::Lerp(Color::Hex(0xF2F8FF), Color::Hex(0x8FC3EE), Smooth(0.2f, 1.0f, v));
  const float peak = 0.55f + 0.16f * std::fabs(std::sin(u * 6.3f + 0.6f)) - 0.05f * std::sin(u * 17);
  if (v < peak) c = eng::Lerp(Color::Hex(0xB6CBE6), Color::Hex(0xFFFFFF), Smooth(peak - 0.12f, peak, v));
  const float hill = 0.26f + 0.04f * std::sin(u * 9);
  if (v < hill) c = eng::Lerp(Color::Hex(0xDCE9F7), Color::Hex(0xFFFFFF), Smooth(0.0f, hill, v));
  for (int i = 0; i < 7; ++i) {
    const float x = 0.07f + i * 0.145f + 0.03f * Hash(float(i)), base = hill - 0.05f - 0.05f * Hash(i + 9.0f);
    // t runs from 0 at the foot of a pine to 1 at its tip, narrowing the tree; its snow bands
    // start at t = 0, 1/3 and 2/3.
    const float ht = 0.14f + 0.06f * Hash(i + 3.0f), t = (v - base) / ht;
    if (t > 0 && t < 1 && std::fabs(u - x) < (1 - t) * 0.05f) c = (std::fmod(t * 3, 1.0f) < 0.15f) ? Color::Hex(0xFFFFFF) : Color::Hex(0x2F6B55);
    if (t > -0.12f && t <= 0 && std::fabs(u - x) < 0.008f) c = Color::Hex(0x6B4A3A);
  }
  for (int i = 0; i < 40; ++i)
    c = Over(c, Color::White(), 0.85f * Cover(Circle(u, v, Hash(i * 1.7f), 0.3f + 0.7f * Hash(i * 3.1f), 0.006f)));
  return c;
}

// The desert at sunset: a big sun, flat-topped mesas, a cactus.
Color Western(float u, float v) {
  Color c = eng::Lerp(Color::Hex(0xFFE0A3), Color::Hex(0xFF8E5E), Smooth(0.3f, 1.0f, v));
  c = Over(c, Color::Hex(0xFFF4D0), Cover(Circle(u, v, 0.35f, 0.62f, 0.14f)));
  // A height of 0 means no mesa, since every sampled v is above 0.
  const float m1 = (u > 0.05f && u < 0.4f) ? 0.5f : 0.0f, m2 = (u > 0.58f && u < 0.95f) ? 0.44f : 0.0f;
  if (v < std::max(m1, m2)) c = eng::Lerp(Color::Hex(0xB4532E), Color::Hex(0xD9784A), Smooth(0.3f, 0.5f, v));
  const float ground = 0.3f + 0.015f * std::sin(u * 11);
  if (v < ground) c = eng::Lerp(Color::Hex(0xD98A4C), Color::Hex(0xF0B470), Smooth(0.0f, ground, v));
  const float cx = 0.72f;
  const bool trunk = std::fabs(u - cx) < 0.025f && v > 0.12f && v < 0.36f;
  const bool armL = (std::fabs(u - (cx - 0.06f)) < 0.018f && v > 0.24f && v < 0.31f) || (u > cx - 0.06f && u < cx && std::fabs(v - 0.24f) < 0.015f);
  const bool armR = (std::fabs(u - (cx + 0.06f)) < 0.018f && v > 0.21f && v < 0.33f) || (u > cx && u < cx + 0.06f && std::fabs(v - 0.21f) < 0.015f);
  if (trunk || armL || armR) c = Color::Hex(0x3F8A4A);
  return c;
}

// An island at sea: sun, waves, sand and a palm.
Color Pirate(float u, float v) {
  Color c = eng::Lerp(Color::Hex(0xE2F7FF), Color::Hex(0x5BC2F0), Smooth(0.35f, 1.0f, v));
  c = Over(c, Color::Hex(0xFFF6C8), Cover(Circle(u, v, 0.78f, 0.82f, 0.07f)));
  const float sea = 0.4f;
  if (v < sea) {
    c = eng::Lerp(Color::Hex(0x136C9E), Color::Hex(0x2FA5D8), Smooth(0.0f, sea, v));
    if (std::fmod(v * 40 + std::sin(u * 30) * 0.6f, 1.0f) < 0.12f) c = Over(c, Color::Hex(0xBFEFFF), 0.7f);
  }
  // The disc is cut at v = 0.2 for a flat shore, and its top at 0.44 rises above the sea line.
  const float island = Circle(u, v, 0.42f, 0.24f, 0.2f);
  if (v > 0.2f) c = Over(c, Color::Hex(0xF3D58C), Cover(island));
  // The palm: a leaning trunk and a crown of leaves.
  const float tx = 0.44f + (v - 0.38f) * 0.35f;
  if (v > 0.38f && v < 0.66f && std::fabs(u - tx) < 0.014f) c = Color::Hex(0x8A5A36);
  for (int i = 0; i < 5; ++i) {
    // Each leaf is a disc halfway between the crown's centre and this point.
    const float a = -0.3f + i * 0.65f, lx = 0.54f + std::cos(a) * 0.1f, ly = 0.67f + std::sin(a) * 0.04f - 0.02f;
    c = Over(c, Color::Hex(0x2E9E5B), Cover(Circle(u, v, (0.54f + lx) / 2, (0.67f + ly) / 2, 0.035f)));
  }
  return c;
}

std::vector<uint8_t> Pixels(Color (*shade)(float, float)) {
  std::vector<uint8_t> px(size_t(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color sum(0, 0, 0, 0);
      for (int s = 0; s < 4; ++s) {  // 2×2 samples per pixel
        // The bits of s pick offsets 0.25 or 0.75 in each direction, which softens shapes drawn
        // with hard tests.
        const Color c = shade((x + 0.25f + 0.5f * float(s & 1)) / kW, (y + 0.25f + 0.5f * float(s >> 1)) / kH);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
      }
      uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
      p[0] = uint8_t(std::lround(eng::Clamp01(sum.r / 4) * 255));
      p[1] = uint8_t(std::lround(eng::Clamp01(sum.g / 4) * 255));
      p[2] = uint8_t(std::lround(eng::Clamp01(sum.b / 4) * 255));
      p[3] = 255;
    }
  return px;
}

// Painted when first drawn: a run with nothing to draw never pays for it.
eng::Sprite Paint(Color (*shade)(float, float)) {
  // The size given here must match the buffer Pixels fills.
  return eng::Sprite(std::make_shared<eng::Texture>(kW, kH, [shade] { return Pixels(shade); }));
}

}  // namespace

const eng::Sprite& MapPicture(int index) {
  static const std::array<eng::Sprite, 4> pictures = {Paint(SciFi), Paint(Winter), Paint(Western), Paint(Pirate)};
  // The range test comes before the cast, so -1 selects picture 0 instead of becoming a huge
  // index.
  return pictures[index >= 0 && index < 4 ? size_t(index) : 0];
}

}  // namespace content
