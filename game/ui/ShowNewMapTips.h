#pragma once
// The new-map hint of the win screen: one second after it opens, shown when the star count is exactly 2
// (the second map's unlock is then within reach). Its home button leaves the won level.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"

class ShowNewMapTips : public eng::Component {
 public:
  eng::Handle<eng::GameObject> content;  // set by the scene author

  void OnEnable() override;
  void OnBackHomeBtnClick();

 private:
  eng::Routine ShowLater();
};
