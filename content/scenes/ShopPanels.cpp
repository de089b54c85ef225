// The skin and dance shops of the start menu.
#include "content/scenes/MenuParts.h"

namespace content {
eng::GameObject* BuildSkinShopPanel(eng::Transform*) { return nullptr; }
eng::GameObject* BuildDanceShopPanel(eng::Transform*) { return nullptr; }
void BuildMenuCharacter(eng::Transform*) {}
}  // namespace content
