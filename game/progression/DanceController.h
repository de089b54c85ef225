#pragma once
// Beside an Animator that is to dance: turns on the animator switch named after the chosen dance when
// enabled, and on ChangeDance turns the previous dance's switch off and the new one's on. It keeps nothing
// across a disable, and its disable turns no switch off.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

class DanceController : public eng::Component {
 public:
  eng::Handle<eng::Animator> m_playerAnimation;
  std::string m_lastDanceName;  // the dance whose switch it last turned on
  std::string m_DanceName;      // the dance now shown

  void OnEnable() override;
  void OnDisable() override;
  void InitializeAnimatiion();
  void OnChangeDance();
};
