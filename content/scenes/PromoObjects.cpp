// The cross-promotion rectangle: a placeholder the ad removes when it starts, a white frame that shows
// once a page is up, and the UIAds that asks for a page of the rectangle's size whenever it is shown.
#include "content/Build.h"
#include "content/scenes/MenuParts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/UIAds.h"

namespace content {

eng::GameObject* BuildPromoRect(eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size, eng::Vector2 pos) {
  eng::Image* placeholder = UiImage("PromoRect", parent, anchor, size, pos, eng::Color(1, 1, 1, 0.15f), 10);
  placeholder->SetRaycastTarget(false);
  eng::GameObject* rect = placeholder->gameObject();
  // The frame is a little larger than the page, so a white edge rings the ad once it is shown.
  eng::Image* frame = UiImage("Frame", &rect->transform(), {0.5f, 0.5f}, {size.x + 8, size.y + 8}, {0, 0},
                              eng::Color::White(), 12);
  frame->SetRaycastTarget(false);
  auto* ads = rect->AddComponent<UIAds>();
  ads->width = int(size.x);
  ads->height = int(size.y);
  ads->isDebug = false;
  ads->autoShow = true;
  ads->autoHide = true;
  ads->img = frame;
  return rect;
}

}  // namespace content
