#include "game/gameplay/BeiSaiEr.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/UiTouch.h"

namespace {
constexpr float kArcHeight = 10.0f;    // control point above the midpoint
constexpr float kRampPerSecond = 3.0f;  // the marker reaches full speed after 1/3 s
constexpr float kLastDrawnRelease = 3;  // drawn while fewer than four releases have happened
}  // namespace

void BeiSaiEr::Awake() {
  // The point buffer is sized once, so drawing every frame allocates nothing.
  _path.assign(size_t(std::max<int32_t>(_pathPointCount, 0)), eng::Vector3(0));
  if (eng::LineRenderer* l = line.Get()) {
    l->SetPositionCount(_pathPointCount);
    l->SetEnabled(false);
  }
}

void BeiSaiEr::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::HitGround, EventHandler::Of<&BeiSaiEr::OnHitGround>(this));
}

void BeiSaiEr::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::HitGround,
                                               EventHandler::Of<&BeiSaiEr::OnHitGround>(this));
}

void BeiSaiEr::OnHitGround() { canDraw = true; }

// After every Update, so the charge read is this frame's, the one a release in the next frame launches with.
void BeiSaiEr::LateUpdate() {
  if (!GameController::Instance()->isGameOver && canDraw && drawNumber <= kLastDrawnRelease &&
      !UiTouch::IsPointerOverUIObjectWhileHeld()) {
    DrawLine();
    LineControl();
  }
}

PlayerController* BeiSaiEr::Player() {
  if (PlayerController* pc = _player.Get()) return pc;
  // The line is attached under the player's model after it was made, so look up the chain when needed.
  PlayerController* pc = GetComponentInParent<PlayerController>();
  if (pc) _player = pc;
  return pc;
}

void BeiSaiEr::DrawLine() {
  if (PlayerController* pc = Player(); pc && eng::Input::GetMouseButton(0))
    target->transform().SetPosition(pc->LandingIfReleasedNow());
  const eng::Vector3 start = self->transform().position();
  const eng::Vector3 end = target->transform().position();
  const eng::Vector3 center = (start + end) * 0.5f + eng::vec3::up * kArcHeight;
  const int n = std::max<int32_t>(_pathPointCount, 0);
  _path.resize(size_t(n));
  // The last point is the marker itself: the line ends where the jump would come down.
  const float last = float(std::max(n - 1, 1));
  for (int i = 0; i < n; ++i) _path[size_t(i)] = GetBezierPoint(float(i) / last, start, center, end);
  if (eng::LineRenderer* l = line.Get()) l->SetPositions(_path);
}

void BeiSaiEr::LineControl() {
  const float dt = eng::Time::deltaTime();
  eng::Transform& marker = target->transform();
  if (eng::Input::GetMouseButton(0)) {
    AddForce = std::clamp(AddForce + kRampPerSecond * dt, 0.0f, 1.0f);
    if (eng::LineRenderer* l = line.Get()) l->SetEnabled(true);
    if (!Player()) marker.Translate(marker.forward() * (dt * TargetSpeed * AddForce));
  }
  if (eng::Input::GetMouseButtonUp(0)) {
    // Only a release that ends a charge spends the line: a press that began on a button (the help picture's
    // OK, a panel's close) drew nothing, and must not cost the player the first jump's aim.
    if (eng::LineRenderer* l = line.Get(); l && !l->enabled()) return;
    canDraw = false;
    drawNumber += 1;
    AddForce = 0;
    if (eng::LineRenderer* l = line.Get()) l->SetEnabled(false);
    marker.SetLocalPosition(eng::vec3::zero);
  }
}
