#pragma once
// On the dance shop panel: makes one entry ("Player/Dance" from the pool) per catalogue dance, in order,
// under _parent, once, when the component is first created.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/progression/SelectDance.h"

class CreateDanceViewPanel : public eng::Component {
 public:
  eng::Handle<eng::GameObject> _parent;
  eng::Handle<eng::GameObject> _smaplePanel;  // read by nothing
  std::shared_ptr<SelectDance> _SelectDance;

  void Awake() override;
  void CreateDanceView(const Dance& dance);
};
