#pragma once
// Snaps the horizontal ScrollRect on its object to the nearest of `pageCount` equal pages once a drag
// ends, easing there over about a quarter of a second, and shows "Page i of n" on an optional label.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace gallery {

class PageSnap : public eng::Component {
 public:
  int pageCount = 3;
  float sharpness = 14;  // 1/s: the remaining distance shrinks by e^(-sharpness·dt) each frame
  eng::Handle<eng::Text> label;

  int page() const { return page_; }

  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  float PagePosition(int page) const;
  void Show();
  int page_ = 0;
  int shownPage_ = -1;
  bool snapping_ = false;
  int listener_ = 0;
};

}  // namespace gallery
