/*
 * Update works out where the camera should be from the player's position and the starting offset,
 * and FixedUpdate moves it part of the way there. The two share only m_cameraPos, so several
 * physics steps in one frame head for the same point.
 */
#include "game/gameplay/FollowPlayerInTestCamera.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefsController.h"

namespace {
constexpr int kStarsToUnlock = 3;  // strictly more are needed
}

void FollowPlayerInTestCamera::Awake() {
  // Three stars keep the lock and four open it.
  if (PlayerPrefsController::Instance()->HaveStar() <= kStarsToUnlock) return;
  if (eng::Button* b = m_changeCamera.Get()) b->SetInteractable(true);
  if (eng::Text* t = m_text.Get()) t->gameObject()->SetActive(false);
}

void FollowPlayerInTestCamera::Start() {
  m_offset = transform().position() - m_playerTrans->transform().position();
  // Physics steps can come before the first Update; until then the camera stays where it is.
  m_cameraPos = transform().position();
}

void FollowPlayerInTestCamera::Update() {
  const eng::Vector3 p = m_playerTrans->transform().position();
  m_cameraPos = {p.x + m_offset.x, transform().position().y, p.z + m_offset.z};
}

void FollowPlayerInTestCamera::FixedUpdate() {
  // At speed 5 and a 0.02 s step, t is 0.1, a tenth of the remaining gap; a factor above 1 would
  // overshoot.
  const float t = std::clamp(m_followSpeed * eng::Time::fixedDeltaTime(), 0.0f, 1.0f);
  const eng::Vector3 own = transform().position();
  transform().SetPosition(own + (m_cameraPos - own) * t);
}

void FollowPlayerInTestCamera::OnCLickChangeCamera() { gameObject()->SetActive(!gameObject()->activeSelf()); }
