#pragma once
// On the skin shop panel: makes one entry ("Player/Skin" from the pool) per catalogue skin, in order,
// under panelParent, once, when the component is first created.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/progression/SelectModel.h"

class CreateSkinViewPanel : public eng::Component {
 public:
  eng::Handle<eng::GameObject> panelParent;
  eng::Handle<eng::GameObject> sampleSkin;  // read by nothing
  std::shared_ptr<SelectModel> skinModel;

  void Awake() override;
  void CreateSkinView(const Skins& skin);
};
