#pragma once
// Things that move but are made of many meshes (a jointed character, a spinning sign, a lineup of models),
// drawn in a few draws: put on the root, it gathers the renderers below it that look alike, takes over
// their drawing and, before every drawn frame, writes their vertices where the parts now are (in the root's
// space) into one mesh per look, drawn and culled as one renderer, in the colour and the shadow pass alike.
//
// What is gathered, at the first drawn frame and again after Rebuild: every enabled MeshRenderer of an
// active object below the root, on the root's layer, with an opaque material, grouped by everything about
// the look but the colour (texture and its offset and scale, unlit, emission, glossiness), by shadow casting
// and receiving and, with a cellSize, by the cell the part stood in. Colours go into the vertex colours.
// The batch's renderers are added to the root itself, so the tree of objects stays as it was built.
// What is left alone: the root's own renderer, objects in `keep` and below them, transparent materials,
// parts on another layer, objects below another DynamicBatch and, with movingOnly, parts that nothing below
// the root can move (no component besides MeshRenderer on them or on an ancestor below the root:
// StaticBatch merges those once).
//
// A gathered part stays a renderer of its own: disabling it, or its object, hides it in the batch; a part
// that changes its material or mesh, or goes, makes the batch gather again, and so does a renderer enabled
// below the root that the batch does not draw yet (a new skin). Only a part that moved is written again.
// Headless runs draw nothing, so they never gather, and every renderer keeps drawing itself.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class GameObject;
class Material;
class Mesh;
class MeshRenderer;

class DynamicBatch : public Component {
 public:
  DynamicBatch();
  ~DynamicBatch() override;

  // Metres; 0 keeps every part of a look together, more keeps a batch spread over a scene cullable.
  float cellSize = 0;
  // Metres, above cellSize: the shadow pass, which needs nothing of the look and culls against the light's
  // much larger volume, draws every caster of a cell this big in one batch of its own (shadowsOnly), and the
  // colour batches cast nothing. 0: each colour batch casts its own.
  float shadowCellSize = 0;
  bool movingOnly = false;
  // Drawn on their own, with everything below them (compared by address only).
  std::vector<const GameObject*> keep;

  // Gathers again at the next drawn frame.
  void Rebuild() { rebuild_ = true; }
  // What the last gathering found: parts taken over and the renderers drawing them.
  int partCount() const;
  int batchCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Before a frame is drawn: every enabled batch gathers when due and writes what moved.
  static void PrepareAll();
  // Dynamic batching on (the default) or off, every part drawing itself as before batches existed; off
  // when LEAPLING_BATCHING is "static" (static batching and culling stay on), so a build can be compared
  // with how it drew before. Renderer::Batching() off turns these off too.
  static void SetOn(bool on);
  static bool IsOn();

 private:
  friend class MeshRenderer;
  struct Part;
  struct Group;
  void Forget(MeshRenderer* r);  // a part is being deleted
  void Prepare();
  bool Gather();
  bool FindsNewParts() const;
  void Release();
  // False when a part changed its look, so the batch must gather again.
  bool Write(Group& g, const Matrix4& rootInverse);

  std::vector<Group> groups_;
  std::vector<MeshRenderer*> outputs_;  // one per group, on the root, kept for the next gathering
  uint64_t enablingsSeen_ = 0;
  bool rebuild_ = true;
};

}  // namespace eng
