/*
 * Makes one material on first use; an edit reaches every holder.
 */
#include "engine/render/Material.h"

namespace eng {

std::shared_ptr<Material> Material::Default() {
  static std::shared_ptr<Material> m = std::make_shared<Material>();
  return m;
}

}  // namespace eng
