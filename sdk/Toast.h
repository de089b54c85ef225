#pragma once
// A short message over the game, near the bottom of the screen, for a few seconds of real time (it goes on
// while the game is paused). One at a time: a new toast replaces the one shown. It lives on a canvas kept
// across scene loads, over the full-screen ads and under the "Paused" card, and never takes a press.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

namespace sdk {

class Toast : public eng::Component {
 public:
  static constexpr int kSortingOrder = 950;
  static void Show(const std::string& text, float seconds);
  // The toast's text while one is shown, else empty (tests).
  static std::string Shown();

  void Update() override;

 private:
  eng::Handle<eng::GameObject> card_;
  eng::Handle<eng::Text> text_;
  float remaining_ = 0;
};

}  // namespace sdk
