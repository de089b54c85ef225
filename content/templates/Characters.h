#pragma once
// The characters a skin can be ("Player/P_0" to "Player/P_5") and the dances they know, shared by the
// model templates, the shop entries' pictures and the catalogue loader.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace eng {
class AnimationClip;
}

namespace content {

// The model templates' paths, in shop order.
const std::vector<std::string>& CharacterPaths();
// A portrait of the character at a model path, painted in code (cached); an empty sprite for other paths.
eng::Sprite CharacterPortrait(std::string_view path);

// The dances every character's animator knows: one switch and one state per name.
struct DanceMove {
  std::string name;
  std::shared_ptr<eng::AnimationClip> clip;
};
const std::vector<DanceMove>& DanceMoves();
// A picture of the dance's pose, painted in code (cached); an empty sprite for unknown names.
eng::Sprite DancePicture(std::string_view name);
// Registers "Music/<name>" for each dance besides "Swing" (which the run's audio registers).
void RegisterDanceMusic();

}  // namespace content
