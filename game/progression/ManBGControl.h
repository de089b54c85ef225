#pragma once
// The start menu's background picture, following the chosen map: set before the first frame and again
// whenever a map is chosen. The picture goes to the BG image, and to BGRenderer's texture when the
// backdrop is a 3D surface behind the menu's character (a UI image would be drawn over it).
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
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
  eng::Handle<eng::MeshRenderer> BGRenderer;  // optional

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { OnChanceScene(); }
  void OnChanceScene();
};
