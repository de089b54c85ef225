#pragma once
// Paging of the map list's scroll view: one page per child of the content. A drag that ends snaps to the
// nearest page (a tie keeps the lower one) and the arrows step a page, wrapping around; a snap glides
// the scroll position there in moveTime seconds. Reaching a page chooses nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"

class TouchSelectMap : public eng::Component, public eng::IEndDragHandler {
 public:
  eng::Handle<eng::ScrollRect> _sceneScrollRect;  // the scroll view on this object
  int _pageCount = 0;
  std::vector<float> _pagesValue;  // scroll position of each page: 0 at the first, 1 at the last
  eng::Transform* parent = nullptr;  // the scroll content; set by the scene author, read when created
  float moveTime = 0.3f;
  float timer = 0;
  float _currentScrollPos = 0;
  int _currentPage = 0;
  bool _canMoving = false;

  void Awake() override;
  void Update() override { ListenerMove(); }
  void ListenerMove();
  void OnEndDrag(const eng::PointerEventData& eventData) override;
  void ScrollToPage(int page);
  void OnLeftButtonClick();
  void OnRightButtonClick();

 private:
  float Position() const;
};
