#pragma once
// The start menu's background picture, following the chosen map: set before the first frame and again
// whenever a map is chosen.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class ManBGControl : public eng::Component {
 public:
  // Set by the scene author.
  eng::Sprite Scifi;
  eng::Sprite Winterfall;
  eng::Sprite Western;
  eng::Sprite Pirate;
  eng::Handle<eng::Image> BG;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { OnChanceScene(); }
  void OnChanceScene();
};
