#pragma once
// Counts the clicks of a button and shows the count on a label.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace gallery {

class ClickCounter : public eng::Component {
 public:
  eng::Handle<eng::Button> button;
  eng::Handle<eng::Text> label;

  int clicks() const { return clicks_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void Show();
  int clicks_ = 0;
  int listener_ = 0;
};

}  // namespace gallery
