#pragma once
// A tab switcher for a screen with several ad rectangles: the tab buttons call ChangeView with their index.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UIAds;

class ViewController : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> views;  // one per tab
  std::vector<eng::Handle<UIAds>> ads;

  // Hides every ad shown in the scene's active part, then shows exactly the tab at index.
  void ChangeView(int index);
};
