// The cross-promotion rectangle of the start menu.
#include "content/scenes/MenuParts.h"

namespace content {
eng::GameObject* BuildPromoRect(eng::Transform*, eng::Vector2, eng::Vector2, eng::Vector2) { return nullptr; }
}  // namespace content
