/*
 * Copies the star count on enable; Start writes it and the number after it.
 */
#include "game/ui/LevelPanel.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/PlayerPrefsController.h"

void LevelPanel::OnEnable() { m_Level = PlayerPrefsController::Instance()->HaveStar(); }

void LevelPanel::Start() {
  if (eng::Text* t = m_txt_currentLevel.Get()) t->SetText(std::to_string(m_Level));
  // Widened before the addition, so the largest int32_t does not overflow.
  if (eng::Text* t = m_txt_nextLevel.Get()) t->SetText(std::to_string(int64_t(m_Level) + 1));
}
