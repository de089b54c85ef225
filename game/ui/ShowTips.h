#pragma once
// The first-run help picture: shown before the first frame while it was never acknowledged.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ShowTips : public eng::Component {
 public:
  eng::Handle<eng::GameObject> tipsImage;  // set by the scene author

  void Start() override;
  // The OK button; the button itself closes the picture in the scene.
  void OnClickOKButton();
};
