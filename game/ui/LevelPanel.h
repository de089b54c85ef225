#pragma once
// The player's level on the HUD: the stars won so far and the level after it, read once per enable.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class LevelPanel : public eng::Component {
 public:
  eng::Handle<eng::Text> m_txt_currentLevel;  // set by the scene author
  eng::Handle<eng::Text> m_txt_nextLevel;     // set by the scene author
  int32_t m_Level = 0;

  void OnEnable() override;
  void Start() override;
};
