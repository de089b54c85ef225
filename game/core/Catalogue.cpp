/*
 * Checks the player's saved skin and dance against the loaded lists and falls back to the defaults
 * when a list lacks them. Lists and last-warned values are static, so every caller shares them;
 * setting a list also forgets its warned value, so a choice still missing from the new list is
 * logged again.
 */
#include "game/core/Catalogue.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/PlayerPrefsController.h"

namespace {
// No list accepts every id, while a list that is set but empty accepts none.
bool Offers(const std::optional<std::vector<std::string>>& list, std::string_view id) {
  return !list || std::find(list->begin(), list->end(), id) != list->end();
}
}  // namespace

void Catalogue::SetModelPaths(std::vector<std::string> paths) {
  models_ = std::move(paths);
  warnedModel_.clear();
}

void Catalogue::SetDanceNames(std::vector<std::string> names) {
  dances_ = std::move(names);
  warnedDance_.clear();
}

void Catalogue::Clear() {
  models_.reset();
  dances_.reset();
  warnedModel_.clear();
  warnedDance_.clear();
}

bool Catalogue::HasModel(std::string_view path) { return Offers(models_, path); }
bool Catalogue::HasDance(std::string_view name) { return Offers(dances_, name); }

std::string Catalogue::WornModelPath() {
  std::string path = PlayerPrefsController::Instance()->CurrentModelPath();
  if (HasModel(path)) return path;
  // Only the last refused value is remembered: A, A logs once, but A, B, A logs three times.
  if (path != warnedModel_) {
    eng::Log::Warning("saved skin \"{}\" is not in the catalogue; wearing \"{}\"", path,
                      PlayerPrefsController::DefaultModelPath);
    warnedModel_ = path;
  }
  return std::string(PlayerPrefsController::DefaultModelPath);
}

std::string Catalogue::ChosenDance() {
  std::string name = PlayerPrefsController::Instance()->CurrentDance();
  if (HasDance(name)) return name;
  if (name != warnedDance_) {
    eng::Log::Warning("saved dance \"{}\" is not in the catalogue; dancing \"{}\"", name,
                      PlayerPrefsController::DefaultDance);
    warnedDance_ = name;
  }
  return std::string(PlayerPrefsController::DefaultDance);
}
