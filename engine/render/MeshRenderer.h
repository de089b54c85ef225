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

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)), shared_(std::move(mat)) {}
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  // The material drawn; Material::Default() when none was set.
  const std::shared_ptr<Material>& sharedMaterial() const;
  // Sets the shared material and drops this renderer's own copy, if it had one.
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material, copied from the shared one the first time it is asked for.
  Material& material();
  bool HasOwnMaterial() const { return own_; }

  void OnEnable() override;
  void OnDisable() override;

  // Every enabled renderer on an active object.
  static const std::vector<MeshRenderer*>& All();

 private:
  std::shared_ptr<Material> shared_;
  bool own_ = false;
};

}  // namespace eng
