#pragma once
// A clickable element: onClick's handlers run, in the order added, for each click while interactable.
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  // What a click does: runs onClick when interactable; returns whether it ran.
  bool Click();
  void OnPointerClick(const PointerEventData&) override { Click(); }
};

}  // namespace eng
