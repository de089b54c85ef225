#pragma once
// The menu's preview of the worn skin: the worn model as this object's first child, made before the first
// frame and again on every ChangeModel while enabled, within the frame of the press.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SkinChangePlayer : public eng::Component {
 public:
  eng::Handle<eng::GameObject> _player;  // the model it last made
  // Set by the scene author: the shown model also performs the chosen dance (it gets a DanceController).
  bool dancing = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnChangeModel();

 private:
  void ShowWornModel();
};
