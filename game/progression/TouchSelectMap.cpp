/*
 * Moves a scroll view between evenly spaced pages. Drags and arrow clicks both end in
 * ScrollToPage, which records the target and the starting position; ListenerMove, called from
 * Update, then glides between the two until the timer reaches 1.
 */
#include "game/progression/TouchSelectMap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void TouchSelectMap::Awake() {
  _sceneScrollRect = gameObject()->GetComponent<eng::ScrollRect>();
  // Counted once here, so children added later get no page.
  _pageCount = parent ? parent->childCount() : 0;
  // Positions are spread evenly from 0 to 1: five pages sit at 0, 0.25, 0.5, 0.75 and 1.
  _pagesValue.assign(size_t(_pageCount), 0.0f);
  // One page has no position to page between: it stays at 0 (and nothing divides by zero).
  if (_pageCount > 1)
    for (int i = 0; i < _pageCount; ++i) _pagesValue[size_t(i)] = (1.0f / float(_pageCount - 1)) * float(i);
  if (_pageCount < 2)
    eng::Log::Warning("TouchSelectMap: the map list has {} page(s); paging needs two", _pageCount);
  _currentPage = 0;
}

float TouchSelectMap::Position() const {
  const eng::ScrollRect* s = _sceneScrollRect.Get();
  return s ? s->horizontalNormalizedPosition() : 0.0f;
}

void TouchSelectMap::ListenerMove() {
  if (!_canMoving) return;
  eng::ScrollRect* s = _sceneScrollRect.Get();
  if (!s || _currentPage < 0 || _currentPage >= _pageCount) {
    _canMoving = false;
    return;
  }
  // The timer is the finished fraction of the glide, not seconds: a 0.03 s frame with moveTime 0.3
  // adds 0.1. A moveTime of zero or less finishes in one step.
  timer += moveTime > 0 ? eng::Time::deltaTime() / moveTime : 1.0f;
  const float t = eng::Clamp01(timer);
  s->SetHorizontalNormalizedPosition(_currentScrollPos + (_pagesValue[size_t(_currentPage)] - _currentScrollPos) * t);
  if (timer >= 1) _canMoving = false;
}

void TouchSelectMap::OnEndDrag(const eng::PointerEventData&) {
  if (_pageCount < 1) return;
  // With five pages, a drag that ends at 0.6 picks page 2 at 0.5, since 0.75 is further away.
  const float pos = Position();
  int best = 0;
  for (int i = 1; i < _pageCount; ++i)
    if (std::fabs(_pagesValue[size_t(i)] - pos) < std::fabs(_pagesValue[size_t(best)] - pos)) best = i;
  ScrollToPage(best);
}

void TouchSelectMap::ScrollToPage(int page) {
  if (page < 0 || page >= _pageCount) return;
  _canMoving = true;
  _currentPage = page;
  timer = 0;
  // Starting from the present position lets a new target take over in mid-glide without a jump.
  _currentScrollPos = Position();
}

void TouchSelectMap::OnLeftButtonClick() {
  if (_pageCount < 1) return;
  int page = _currentPage - 1;
  if (page < 0) page = _pageCount - 1;
  ScrollToPage(page);
}

void TouchSelectMap::OnRightButtonClick() {
  if (_pageCount < 1) return;
  int page = _currentPage + 1;
  if (page >= _pageCount) page = 0;
  ScrollToPage(page);
}
