/*
 * Builds shapes as indexed triangles in a Builder and moves the arrays into a Mesh. Boxes and
 * planes add their vertices directly; the other shapes make an outline in XZ and a side profile,
 * and Loft lays one ring of the outline per profile point, joins neighbouring rings with quads and
 * adds flat caps where asked. Outlines end with a copy of their first point, which Loft relies on
 * to close the surface. Every shape ends in Builder::Finish, which settles the winding.
 */
#include "engine/render/Meshes.h"

#include <algorithm>

namespace eng {
namespace {

// A closed outline in XZ: positions, outward normals, and the texture u along it.
struct ContourPoint {
  Vector2 p, n;
  float u;
};
// A step of the side profile: how far the outline is pulled in, at which height, and the surface normal
// in (outward, up) terms.
struct ProfilePoint {
  float inset, y;
  Vector2 n;
};

struct Builder {
  std::vector<Vertex> v;
  std::vector<uint32_t> i;
  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
    v.push_back({p, glm::normalize(n), uv});
    return uint32_t(v.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { i.insert(i.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Winding follows the normals whatever order the loops above produced: a triangle whose face points
  // against its vertices' normals is flipped, so every generator stays simple and culling stays right.
  std::shared_ptr<Mesh> Finish() {
    for (size_t k = 0; k + 2 < i.size(); k += 3) {
      const Vertex &a = v[i[k]], &b = v[i[k + 1]], &c = v[i[k + 2]];
      Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(i[k + 1], i[k + 2]);
    }
    return std::make_shared<Mesh>(std::move(v), std::move(i));
  }
};

std::vector<ContourPoint> Circle(float r, int segments) {
  segments = std::max(segments, 3);
  std::vector<ContourPoint> c;
  // The seam point is added twice, with u 0 and u 1, so the texture does not run backwards across
  // the last strip. Four segments give five points.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * float(s) / float(segments);
    Vector2 n(std::cos(a), std::sin(a));
    c.push_back({n * r, n, float(s) / float(segments)});
  }
  return c;
}

std::vector<ContourPoint> RoundedRect(float hx, float hz, float cr, int steps) {
  // The radius stays above zero so the normals turn over a real arc, and within the smaller
  // half-size so the corner centres do not cross.
  cr = std::clamp(cr, 1e-4f, std::min(hx, hz));
  std::vector<ContourPoint> c;
  const Vector2 centres[4] = {{hx - cr, hz - cr}, {-(hx - cr), hz - cr}, {-(hx - cr), -(hz - cr)}, {hx - cr, -(hz - cr)}};
  for (int corner = 0; corner < 4; ++corner)
    for (int s = 0; s <= steps; ++s) {
      // Each corner turns a quarter circle on from the last. The straight sides need no points of
      // their own: they span from one corner's last point to the next corner's first.
      float a = kPi * 0.5f * (float(corner) + float(s) / float(steps));
      Vector2 n(std::cos(a), std::sin(a));
      c.push_back({centres[corner] + n * cr, n, 0});
    }
  c.push_back(c.front());
  float total = 0;
  std::vector<float> len(c.size(), 0);
  // u follows the distance walked, so the texture keeps an even scale on short arcs and long
  // sides; the repeated first point ends at 1.
  for (size_t k = 1; k < c.size(); ++k) len[k] = total += glm::length(c[k].p - c[k - 1].p);
  for (size_t k = 0; k < c.size(); ++k) c[k].u = total > 0 ? len[k] / total : 0;
  return c;
}

// Sweeps the outline through the profile (bottom to top) and closes the ends with flat caps.
std::shared_ptr<Mesh> Loft(const std::vector<ContourPoint>& contour, const std::vector<ProfilePoint>& profile,
                           bool bottomCap, bool topCap, Vector2 capSize) {
  Builder b;
  float y0 = profile.front().y, y1 = profile.back().y, hgt = std::max(y1 - y0, 1e-6f);
  size_t cn = contour.size();
  for (const ProfilePoint& pp : profile)
    for (const ContourPoint& cp : contour) {
      Vector2 p = cp.p - cp.n * pp.inset;
      b.Add({p.x, pp.y, p.y}, {cp.n.x * pp.n.x, pp.n.y, cp.n.y * pp.n.x}, {cp.u, (pp.y - y0) / hgt});
    }
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (size_t k = 0; k + 1 < cn; ++k) {
      // Ring r starts at index r * cn, so a and c are the same outline point on neighbouring
      // rings. With cn 5, the quad at r 1, k 2 is 7, 8, 13, 12.
      uint32_t a = uint32_t(r * cn + k), c = uint32_t((r + 1) * cn + k);
      b.Quad(a, a + 1, c + 1, c);
    }
  // A cap adds its own vertices because its normal points straight along Y; sharing the side's
  // ring would smooth the edge away. The fan from the centre relies on a convex outline around the
  // origin.
  auto cap = [&](const ProfilePoint& pp, float ny) {
    Vector2 uvScale(1.0f / std::max(capSize.x, 1e-6f), 1.0f / std::max(capSize.y, 1e-6f));
    uint32_t centre = b.Add({0, pp.y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = uint32_t(b.v.size());
    for (const ContourPoint& cp : contour) {
      Vector2 p = cp.p - cp.n * pp.inset;
      b.Add({p.x, pp.y, p.y}, {0, ny, 0}, p * uvScale + Vector2(0.5f));
    }
    for (size_t k = 0; k + 1 < cn; ++k) b.Tri(centre, first + uint32_t(k), first + uint32_t(k + 1));
  };
  if (bottomCap) cap(profile.front(), -1);
  if (topCap) cap(profile.back(), 1);
  return b.Finish();
}

// Straight side from -h/2 up to the start of the rounding, then a quarter circle into the top.
std::vector<ProfilePoint> BevelledProfile(float height, float bevel, int steps) {
  bevel = std::clamp(bevel, 0.0f, height);
  steps = std::max(steps, 1);
  float bottom = -height * 0.5f, top = height * 0.5f;
  std::vector<ProfilePoint> pr{{0, bottom, {1, 0}}};
  if (bevel <= 0) {
    pr.push_back({0, top, {1, 0}});
    return pr;
  }
  for (int s = 0; s <= steps; ++s) {
    float a = kPi * 0.5f * float(s) / float(steps);
    // Angle 0 continues the upright side and the quarter turn ends facing up. Height 1 and bevel
    // 0.08 go from inset 0 at y 0.42 to inset 0.08 at y 0.5.
    pr.push_back({bevel * (1 - std::cos(a)), top - bevel + bevel * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  return pr;
}

}  // namespace

std::shared_ptr<Mesh> Meshes::Box(Vector3 size) {
  Builder b;
  Vector3 h = size * 0.5f;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // Two axes across the face.
    Vector3 t = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    Vector3 s = glm::cross(n, t);
    uint32_t base = uint32_t(b.v.size());
    const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // Each face has four vertices of its own, so normals stay flat up to the edges. In a unit box
    // the +X face lies at x 0.5, with y and z at plus or minus 0.5.
    for (const Vector2& c : corners) b.Add((n + s * c.x + t * c.y) * h, n, c * 0.5f + Vector2(0.5f));
    b.Quad(base, base + 1, base + 2, base + 3);
  }
  return b.Finish();
}

std::shared_ptr<Mesh> Meshes::Plane(float width, float depth, int cells) {
  cells = std::max(cells, 1);
  Builder b;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float fx = float(x) / float(cells), fz = float(z) / float(cells);
      b.Add({(fx - 0.5f) * width, 0, (fz - 0.5f) * depth}, {0, 1, 0}, {fx, fz});
    }
  uint32_t row = uint32_t(cells + 1);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // With 2 cells a row holds 3 vertices, and the cell at x 1, z 1 joins 4, 5, 8 and 7.
      uint32_t a = uint32_t(z) * row + uint32_t(x);
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
  return b.Finish();
}

std::shared_ptr<Mesh> Meshes::Sphere(float radius, int segments, int rings) {
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> pr;
  for (int r = 0; r <= rings; ++r) {
    float a = -kPi * 0.5f + kPi * float(r) / float(rings);
    // The inset leaves radius * cos(a) from the axis, so both ends close to a point and need no
    // caps.
    pr.push_back({radius * (1 - std::cos(a)), radius * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  return Loft(Circle(radius, segments), pr, false, false, {1, 1});
}

std::shared_ptr<Mesh> Meshes::Cylinder(float radius, float height, int segments) {
  std::vector<ProfilePoint> pr{{0, -height * 0.5f, {1, 0}}, {0, height * 0.5f, {1, 0}}};
  return Loft(Circle(radius, segments), pr, true, true, {2 * radius, 2 * radius});
}

std::shared_ptr<Mesh> Meshes::Capsule(float radius, float height, int segments) {
  // Half the length of the straight part. A height below two radii leaves 0, which gives a sphere
  // of the full radius, taller than asked.
  float half = std::max(height * 0.5f - radius, 0.0f);
  int steps = std::max(segments / 4, 2);
  std::vector<ProfilePoint> pr;
  for (int s = 0; s <= steps; ++s) {  // lower half-sphere, pole to equator
    float a = -kPi * 0.5f + kPi * 0.5f * float(s) / float(steps);
    pr.push_back({radius * (1 - std::cos(a)), -half + radius * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  // The equator comes up in both loops, at -half and at half, and Loft's quads between those two
  // rings form the straight side.
  for (int s = 0; s <= steps; ++s) {  // upper half-sphere, equator to pole
    float a = kPi * 0.5f * float(s) / float(steps);
    pr.push_back({radius * (1 - std::cos(a)), half + radius * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  return Loft(Circle(radius, segments), pr, false, false, {1, 1});
}

std::shared_ptr<Mesh> Meshes::RoundedCylinder(float radius, float height, float bevel, int segments, int bevelSteps) {
  // A bevel wider than the radius would pull the rim past the axis.
  bevel = std::min(bevel, radius);
  return Loft(Circle(radius, segments), BevelledProfile(height, bevel, bevelSteps), true, true,
              {2 * radius, 2 * radius});
}

std::shared_ptr<Mesh> Meshes::RoundedBox(Vector3 size, float bevel, float cornerRadius, int bevelSteps) {
  float hx = size.x * 0.5f, hz = size.z * 0.5f;
  bevel = std::clamp(bevel, 0.0f, std::min(hx, hz));
  // At least the bevel, since pulling the outline in by more than its corner radius would turn the
  // arcs inside out.
  float cr = std::max(bevel, cornerRadius);
  return Loft(RoundedRect(hx, hz, cr, std::max(bevelSteps, 2)), BevelledProfile(size.y, bevel, bevelSteps), true, true,
              {size.x, size.z});
}

}  // namespace eng
