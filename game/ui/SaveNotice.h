#pragma once
// A small lasting notice over the game while progress cannot be saved: "Progress cannot be saved: " and the
// store's reason (a full disk, a read-only save, another copy of the game holding it). It hides again once
// writes reach the disk. The scene author places it on an object kept across scene loads, so it is there on
// every screen; each change is also logged, which is all a headless run shows.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

class SaveNotice : public eng::Component {
 public:
  eng::Handle<eng::GameObject> panel;  // shown while the notice lasts; set by the scene author
  eng::Handle<eng::Text> label;        // the notice's text; set by the scene author

  void Start() override;
  // Follows the store each frame: a text comparison, and work only when the reason changes.
  void LateUpdate() override;

  bool Showing() const { return !_shown.empty(); }

 private:
  void Follow();
  std::string _shown;  // the reason on screen; empty while hidden
  std::string _text;   // the notice's text, kept so that a steady frame builds nothing
};
