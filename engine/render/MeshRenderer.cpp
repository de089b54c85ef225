/*
 * Keeps enabled renderers in the shared draw list, except those a batch draws in their stead, and
 * swaps a shared material for a private copy when one is asked for.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/DynamicBatch.h"
#include "engine/render/RenderList.h"

namespace eng {

MeshRenderer::~MeshRenderer() {
  RenderList<MeshRenderer>::Remove(this);
  if (batch_) batch_->Forget(this);
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
  if (!shared_) {
    static const std::shared_ptr<Material> fallback = Material::Default();
    return fallback;
  }
  return shared_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  shared_ = std::move(m);
  own_ = false;
}

Material& MeshRenderer::material() {
  if (!own_) {
    // Going through sharedMaterial lets a renderer with none set clone the default instead of a
    // null pointer.
    shared_ = sharedMaterial()->Clone();
    own_ = true;
  }
  return *shared_;
}

void MeshRenderer::OnEnable() {
  ++enablings_;
  if (!batch_) RenderList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() { RenderList<MeshRenderer>::Remove(this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return RenderList<MeshRenderer>::Items(); }

}  // namespace eng
