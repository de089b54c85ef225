#pragma once
// Shows one decoration of ThemeList, drawn at random each time it is enabled, and hides the others.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RandomTheme : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> ThemeList;

  void OnEnable() override;
};
