#pragma once
// The menu's lineup of owned models. Each direct child is one model, named by a part of its skin's path
// ("P_0" for "Player/P_0"). Each time it is enabled it shows every owned one (it hides none) and puts the
// marker over the worn one; it does not follow ChangeModel.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CheckMainPlayer : public eng::Component {
 public:
  eng::Handle<eng::GameObject> _selectPlayerTrans;  // the marker, set by the scene author
  float _selectIconInterval = 0;                    // read by nothing

  void OnEnable() override;
};
