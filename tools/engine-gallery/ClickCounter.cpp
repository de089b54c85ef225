#include "tools/engine-gallery/ClickCounter.h"

#include <fmt/format.h>

namespace gallery {

void ClickCounter::Start() {
  Show();
  if (eng::Button* b = button.Get())
    listener_ = b->onClick.AddListener([this] {
      ++clicks_;
      Show();
    });
}

void ClickCounter::OnDestroy() {
  // The button may outlive this counter; its list must not keep a handler that points here.
  if (eng::Button* b = button.Get(); b && listener_) b->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void ClickCounter::Show() {
  if (eng::Text* t = label.Get()) t->SetText(fmt::format("Clicks: {}", clicks_));
}

}  // namespace gallery
