// leapling-icon: draws the game's desktop icon in code and writes it in the freedesktop hicolor layout.
//
//   leapling-icon OUTDIR NAME
//     OUTDIR/hicolor/<N>x<N>/apps/NAME.png   for N in 16 32 48 64 128 256
//     OUTDIR/hicolor/scalable/apps/NAME.svg
//
// The picture is one list of shapes in a unit square (y down, as in SVG), so the PNGs and the SVG show the
// same icon: a character in mid-leap between two platforms, over a sky, with the dotted line of its jump.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b;
};

constexpr Colour Hex(uint32_t rgb) {
  return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f};
}

enum class Kind { RoundRect, Ellipse, Polygon };

struct Point {
  float x, y;
};

// A filled shape. Rounded rectangles are (x0, y0)-(x1, y1) with corner radius; ellipses are centre (x0, y0)
// and radii (x1, y1); polygons are convex, their corners in `points`. The fill runs from `top` at the shape's
// upper edge to `bottom` at its lower edge.
struct Shape {
  Kind kind;
  float x0, y0, x1, y1, radius;
  Colour top, bottom;
  std::vector<Point> points;

  float Top() const {
    if (kind == Kind::Polygon)
      return std::min_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; })->y;
    return kind == Kind::Ellipse ? y0 - y1 : y0;
  }
  float Bottom() const {
    if (kind == Kind::Polygon)
      return std::max_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; })->y;
    return kind == Kind::Ellipse ? y0 + y1 : y1;
  }

  bool Contains(float x, float y) const {
    if (kind == Kind::Polygon) {
      // Inside a convex polygon: on the same side of every edge.
      bool anyLeft = false, anyRight = false;
      for (size_t i = 0; i < points.size(); ++i) {
        Point a = points[i], b = points[(i + 1) % points.size()];
        float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        anyLeft |= cross < 0, anyRight |= cross > 0;
      }
      return !(anyLeft && anyRight);
    }
    if (kind == Kind::Ellipse) {
      float dx = (x - x0) / x1, dy = (y - y0) / y1;
      return dx * dx + dy * dy <= 1.0f;
    }
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // Distance past the inner rectangle, measured only in the corners.
    float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
    float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
    return dx * dx + dy * dy <= radius * radius;
  }

  Colour FillAt(float y) const {
    float t = std::clamp((y - Top()) / (Bottom() - Top()), 0.0f, 1.0f);
    return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
  }
};

Shape Box(float x0, float y0, float x1, float y1, float radius, Colour top, Colour bottom) {
  return {Kind::RoundRect, x0, y0, x1, y1, radius, top, bottom, {}};
}
Shape Oval(float cx, float cy, float rx, float ry, Colour c) {
  return {Kind::Ellipse, cx, cy, rx, ry, 0, c, c, {}};
}
Shape Poly(std::vector<Point> points, Colour top, Colour bottom) {
  return {Kind::Polygon, 0, 0, 0, 0, 0, top, bottom, std::move(points)};
}

Colour Shade(Colour c, float f) { return {c.r * f, c.g * f, c.b * f}; }
Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A square platform seen from a corner, as the game's camera sees it: a diamond top face with a lighter inset,
// and two side faces, the right one in shade. (cx, topY) is the centre of the top face, w its half-width.
void AddPlatform(std::vector<Shape>& s, float cx, float topY, float w, float height, Colour colour) {
  const float h = w * 0.55f;
  s.push_back(Poly({{cx - w, topY}, {cx, topY + h}, {cx, topY + h + height}, {cx - w, topY + height}},
                   Shade(colour, 0.9f), Shade(colour, 0.75f)));
  s.push_back(Poly({{cx, topY + h}, {cx + w, topY}, {cx + w, topY + height}, {cx, topY + h + height}},
                   Shade(colour, 0.72f), Shade(colour, 0.6f)));
  s.push_back(Poly({{cx, topY - h}, {cx + w, topY}, {cx, topY + h}, {cx - w, topY}}, colour, colour));
  const float k = 0.68f;
  Colour inset = Mix(colour, Hex(0xffffff), 0.45f);
  s.push_back(Poly({{cx, topY - h * k}, {cx + w * k, topY}, {cx, topY + h * k}, {cx - w * k, topY}}, inset, inset));
}

std::vector<Shape> Picture() {
  std::vector<Shape> s;
  s.push_back(Box(0.02f, 0.02f, 0.98f, 0.98f, 0.2f, Hex(0x9fdcff), Hex(0x3a6fe0)));

  const float nearX = 0.3f, nearTop = 0.7f, farX = 0.73f, farTop = 0.5f;
  AddPlatform(s, farX, farTop, 0.17f, 0.1f, Hex(0x7ccff0));
  AddPlatform(s, nearX, nearTop, 0.21f, 0.12f, Hex(0xf59a7a));

  // The jump: a parabola from the near platform's top to the far one's, highest at `peak`.
  const float peak = 0.2f;
  auto arc = [&](float t, float& x, float& y) {
    x = nearX + (farX - nearX) * t;
    float lineY = nearTop + (farTop - nearTop) * t;
    y = lineY - 4.0f * t * (1.0f - t) * (std::min(nearTop, farTop) - peak);
  };
  for (float t : {0.12f, 0.24f, 0.76f, 0.88f}) {
    float x, y;
    arc(t, x, y);
    s.push_back(Oval(x, y - 0.02f, 0.026f, 0.026f, Hex(0xffffff)));
  }

  // The character near the top of its leap: legs, shirt, head, eye.
  float cx, cy;
  arc(0.5f, cx, cy);
  cy -= 0.05f;
  s.push_back(Box(cx - 0.05f, cy + 0.08f, cx + 0.05f, cy + 0.2f, 0.035f, Hex(0x232a4a), Hex(0x161b33)));
  s.push_back(Box(cx - 0.075f, cy - 0.02f, cx + 0.075f, cy + 0.13f, 0.06f, Hex(0x5a6cff), Hex(0x3a48d0)));
  s.push_back(Oval(cx, cy - 0.06f, 0.07f, 0.07f, Hex(0xffdcc0)));
  s.push_back(Oval(cx + 0.028f, cy - 0.065f, 0.015f, 0.019f, Hex(0x1d2440)));
  return s;
}

// Painter's algorithm at each sub-sample; coverage comes from the sub-sample count, so edges are smooth at 16 px.
std::vector<uint8_t> Rasterise(const std::vector<Shape>& shapes, int size) {
  const int ss = 8;
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          float x = (px + (sx + 0.5f) / ss) / size, y = (py + (sy + 0.5f) / ss) / size;
          for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            if (!it->Contains(x, y)) continue;
            Colour c = it->FillAt(y);
            r += c.r, g += c.g, b += c.b, a += 1;
            break;
          }
        }
      }
      uint8_t* out = &rgba[(size_t(py) * size + px) * 4];
      float coverage = a / float(ss * ss);
      auto channel = [&](float sum) { return uint8_t(std::lround(a > 0 ? sum / a * 255.0f : 0.0f)); };
      out[0] = channel(r), out[1] = channel(g), out[2] = channel(b);
      out[3] = uint8_t(std::lround(coverage * 255.0f));
    }
  }
  return rgba;
}

std::string SvgColour(Colour c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
  return buf;
}

std::string Svg(const std::vector<Shape>& shapes) {
  const float k = 256.0f;  // the SVG's own units: a 256 x 256 canvas
  std::string defs, body;
  char buf[512];
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    std::string fill = SvgColour(s.top);
    if (SvgColour(s.top) != SvgColour(s.bottom)) {
      std::snprintf(buf, sizeof buf,
                    "    <linearGradient id=\"g%zu\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                    "<stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" stop-color=\"%s\"/></linearGradient>\n",
                    i, SvgColour(s.top).c_str(), SvgColour(s.bottom).c_str());
      defs += buf;
      fill = "url(#g" + std::to_string(i) + ")";
    }
    if (s.kind == Kind::Polygon) {
      std::string pts;
      for (Point p : s.points) {
        std::snprintf(buf, sizeof buf, "%s%.2f,%.2f", pts.empty() ? "" : " ", p.x * k, p.y * k);
        pts += buf;
      }
      body += "  <polygon points=\"" + pts + "\" fill=\"" + fill + "\"/>\n";
      continue;
    }
    if (s.kind == Kind::Ellipse) {
      std::snprintf(buf, sizeof buf, "  <ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"%.2f\" ry=\"%.2f\" fill=\"%s\"/>\n",
                    s.x0 * k, s.y0 * k, s.x1 * k, s.y1 * k, fill.c_str());
    } else {
      std::snprintf(buf, sizeof buf,
                    "  <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" rx=\"%.2f\" fill=\"%s\"/>\n",
                    s.x0 * k, s.y0 * k, (s.x1 - s.x0) * k, (s.y1 - s.y0) * k, s.radius * k, fill.c_str());
    }
    body += buf;
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
         "  <defs>\n" + defs + "  </defs>\n" + body + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: leapling-icon OUTDIR NAME\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = fs::path(argv[1]) / "hicolor";
  const std::string name = argv[2];
  const std::vector<Shape> shapes = Picture();

  for (int size : {16, 32, 48, 64, 128, 256}) {
    fs::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path file = dir / (name + ".png");
    std::vector<uint8_t> rgba = Rasterise(shapes, size);
    if (!stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4)) {
      std::fprintf(stderr, "leapling-icon: could not write %s\n", file.c_str());
      return 1;
    }
  }

  fs::path dir = root / "scalable" / "apps";
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path file = dir / (name + ".svg");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << Svg(shapes);
  if (!out.flush()) {
    std::fprintf(stderr, "leapling-icon: could not write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
