#pragma once
// Scenery that never moves, merged at scene build into a few meshes, so hundreds of blocks cost a handful
// of draws (and as many shadow draws). The scene builder calls Combine once its scenery stands.
//
// What is merged: every enabled MeshRenderer of an active object at or below `root` whose material is
// opaque, grouped by everything about the look but the colour (texture and its offset and scale, unlit,
// emission, glossiness), by shadow casting and receiving, by layer and by a cell of `cellSize` metres
// (big merged meshes would never be culled). Colours go into the merged mesh's vertex colours. The sources
// are disabled and let go of their meshes, but are not destroyed, so finding them by name still works;
// recolouring or moving one afterwards shows nothing. Once drawn, a merged mesh keeps only the compact
// copy the GPU was given (uploaded again in a new context), so it is never merged again.
// What is left alone: objects in `keep` and everything below them, transparent materials, and every object
// that carries, or has an ancestor below `root` that carries, any component besides MeshRenderer: a
// script, a body or an animator may move or recolour it.
#include <span>

namespace eng {

class GameObject;

class StaticBatch {
 public:
  // Returns how many renderers were merged; 0 (and nothing changes) while Renderer::Batching() is off.
  static int Combine(GameObject* root, std::span<GameObject* const> keep = {}, float cellSize = 32);
};

}  // namespace eng
