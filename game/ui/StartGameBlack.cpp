/*
 * Chooses the first scene from the PlayMovie count, which PlayMovieEnd raises.
 */
#include "game/ui/StartGameBlack.h"

#include "engine/core/SceneManager.h"
#include "game/core/PlayerPrefsController.h"
#include "game/services/AnalyticsEvents.h"

void StartGameBlack::Awake() {
  if (eng::SceneManager::ActiveSceneName() != "StartBlack") return;
  eng::SceneManager::LoadScene(PlayerPrefsController::Instance()->PlayMovie() != 0 ? "StartMenu" : "Movie");
}

void StartGameBlack::PlayMovieEnd() {
  auto* prefs = PlayerPrefsController::Instance();
  // Raised before the scene change: the first finished viewing takes 0 to 1, and Awake then picks
  // StartMenu.
  prefs->SetPlayMovie(prefs->PlayMovie() + 1);
  AnalyticsEvents::Instance()->TrickEvent("PlayMovie");
  eng::SceneManager::LoadScene("StartMenu");
}
