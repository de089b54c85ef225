/*
 * The end of a drag picks a target page and sets snapping_; Update then eases the scroll position
 * towards that page each frame, until it arrives or a new drag takes over. The label is rewritten
 * only when the page differs from the one last shown.
 */
#include "tools/engine-gallery/PageSnap.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

namespace gallery {

float PageSnap::PagePosition(int page) const { return pageCount > 1 ? float(page) / float(pageCount - 1) : 0; }

void PageSnap::Start() {
  Show();
  auto* scroll = GetComponent<eng::ScrollRect>();
  if (!scroll) return;
  listener_ = scroll->onEndDrag.AddListener([this](const eng::PointerEventData&) {
    auto* s = GetComponent<eng::ScrollRect>();
    if (!s || pageCount < 1) return;
    // A quick flick goes one page on even if it did not cross half a page.
    float pos = s->horizontalNormalizedPosition() * float(pageCount - 1);
    int nearest = int(std::lround(pos));
    // With 3 pages, a release at 0.2 gives pos 0.4 and nearest 0; from page 0 a velocity of -400
    // turns that into 1. The clamp below holds a flick at the first or last page.
    if (nearest == page_ && std::abs(s->velocity().x) > 300) nearest += s->velocity().x < 0 ? 1 : -1;
    page_ = std::clamp(nearest, 0, pageCount - 1);
    snapping_ = true;
  });
}

void PageSnap::OnDestroy() {
  if (auto* s = GetComponent<eng::ScrollRect>(); s && listener_) s->onEndDrag.RemoveListener(listener_);
  listener_ = 0;
}

void PageSnap::Update() {
  Show();
  if (!snapping_) return;
  auto* s = GetComponent<eng::ScrollRect>();
  if (!s || s->isDragging()) {
    snapping_ = false;
    return;
  }
  float target = PagePosition(page_);
  float now = s->horizontalNormalizedPosition();
  // The exponential keeps the easing speed independent of frame rate; at sharpness 14 and 1/60 s,
  // k is about 0.21.
  float k = 1 - std::exp(-sharpness * eng::Time::deltaTime());
  float next = now + (target - now) * k;
  if (std::abs(target - next) < 1e-3f) {
    next = target;
    snapping_ = false;
  }
  s->SetHorizontalNormalizedPosition(next);
}

void PageSnap::Show() {
  if (shownPage_ == page_) return;
  shownPage_ = page_;
  if (eng::Text* t = label.Get()) t->SetText(fmt::format("Page {} of {}", page_ + 1, pageCount));
}

}  // namespace gallery
