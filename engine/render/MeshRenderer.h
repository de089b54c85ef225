#pragma once
// Draws a mesh with a material at its object's transform while enabled and active.
// material() gives this renderer its own copy of the shared material on first use, so recolouring one
// platform leaves the others alone; sharedMaterial() is the one material many renderers may draw with.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

class DynamicBatch;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)), shared_(std::move(mat)) {}
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;
  // Only casts shadows (with castShadows): not drawn by the cameras.
  bool shadowsOnly = false;

  // The material drawn; Material::Default() when none was set.
  const std::shared_ptr<Material>& sharedMaterial() const;
  // Sets the shared material and drops this renderer's own copy, if it had one.
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material, copied from the shared one the first time it is asked for.
  Material& material();
  bool HasOwnMaterial() const { return own_; }

  void OnEnable() override;
  void OnDisable() override;

  // Every enabled renderer on an active object, but those a DynamicBatch draws.
  static const std::vector<MeshRenderer*>& All();
  // The batch that draws this renderer in its stead, or null.
  DynamicBatch* batch() const { return batch_; }
  // Counts every enabling of any renderer, so batches can tell when something new may have appeared.
  static uint64_t Enablings() { return enablings_; }

 private:
  friend class DynamicBatch;
  DynamicBatch* batch_ = nullptr;
  static inline uint64_t enablings_ = 0;
  std::shared_ptr<Material> shared_;
  bool own_ = false;
};

}  // namespace eng
