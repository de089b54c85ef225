/*
 * Loads the "Movie" scene by name.
 */
#include "game/ui/LookStory.h"

#include "engine/core/SceneManager.h"

void LookStory::OnLookStory() { eng::SceneManager::LoadScene("Movie"); }
