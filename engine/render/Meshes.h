#pragma once
// Meshes made in code, centred on their origin, in metres. Flat parts face +Y for planes; solids have
// outward normals and smooth shading where the surface is curved.
#include <memory>

#include "engine/render/Mesh.h"

namespace eng {

class Meshes {
 public:
  static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
  // Lying in XZ, facing up, split into cells × cells squares.
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int cells = 1);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
  // Axis along Y.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 32);
  // Axis along Y; height is the whole length, caps included.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 32);
  // Platform tops: a cylinder or a box whose top edge is rounded off with a quarter circle of `bevel`.
  // The box's vertical corners are rounded with max(bevel, cornerRadius).
  static std::shared_ptr<Mesh> RoundedCylinder(float radius = 0.5f, float height = 1, float bevel = 0.08f,
                                               int segments = 48, int bevelSteps = 6);
  static std::shared_ptr<Mesh> RoundedBox(Vector3 size = {1, 1, 1}, float bevel = 0.08f, float cornerRadius = 0.08f,
                                          int bevelSteps = 6);
};

}  // namespace eng
