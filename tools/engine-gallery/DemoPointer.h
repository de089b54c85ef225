#pragma once
// A scripted finger for unattended runs: at given frames it presses, moves and releases the primary
// pointer at a point inside a UI element (found by its path from the root object, as fractions of
// the element's screen rect), so the widgets are shown working through the real EventSystem path.
// Events go through Input's injection queue and take effect at the next frame's input sample.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace gallery {

class DemoPointer : public eng::Component {
 public:
  enum class Action { Press, Move, Release };
  struct Step {
    int frame;         // 1 for this component's first Update
    Action action;
    std::string path;  // "Canvas/Panel/Button"; ignored by Release
    eng::Vector2 at;   // fractions of the element's screen rect (0.5, 0.5: its centre)
  };

  // Steps must be given in frame order.
  std::vector<Step> steps;

  void Update() override;

 private:
  bool PointOf(const Step& s, eng::Vector2& out) const;
  int frame_ = 0;
  size_t next_ = 0;
};

}  // namespace gallery
