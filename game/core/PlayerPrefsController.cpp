/*
 * Maps each property to one key of the preference store: an absent integer key reads as 0, an
 * absent string key as one of the header's default constants. Setters write the value as given,
 * without range or content checks. For the three joined lists, the header's Has functions pass a
 * getter's result to ListContains, while its Add functions read the string, append to it and write
 * it all back.
 */
#include "game/core/PlayerPrefsController.h"

#include "engine/storage/Prefs.h"

using eng::Prefs;

int PlayerPrefsController::Money() const { return Prefs::GetInt(_money, 0); }
void PlayerPrefsController::SetMoney(int v) { Prefs::SetInt(_money, v); }
int PlayerPrefsController::Tool() const { return Prefs::GetInt(_tool, 0); }
void PlayerPrefsController::SetTool(int v) { Prefs::SetInt(_tool, v); }
int PlayerPrefsController::OllDrum() const { return Prefs::GetInt(_ollDrum, 0); }
void PlayerPrefsController::SetOllDrum(int v) { Prefs::SetInt(_ollDrum, v); }
int PlayerPrefsController::HaveStar() const { return Prefs::GetInt(_haveStar, 0); }
void PlayerPrefsController::SetHaveStar(int v) { Prefs::SetInt(_haveStar, v); }
std::string PlayerPrefsController::CurrentModelPath() const { return Prefs::GetString(_curreentModelPath, DefaultModelPath); }
void PlayerPrefsController::SetCurrentModelPath(std::string_view v) { Prefs::SetString(_curreentModelPath, v); }
std::string PlayerPrefsController::BuyedModel() const { return Prefs::GetString(_buyedModel, DefaultModelPath); }
// Replaces the whole list. Storing a bare path here would drop the default and every earlier
// purchase; AddBuyedModel extends instead, so a first purchase of "Player/P_3" stores
// "Player/P_0Player/P_3".
void PlayerPrefsController::SetBuyedModel(std::string_view v) { Prefs::SetString(_buyedModel, v); }
std::string PlayerPrefsController::CurrentDance() const { return Prefs::GetString(_currentDance, DefaultDance); }
void PlayerPrefsController::SetCurrentDance(std::string_view v) { Prefs::SetString(_currentDance, v); }
std::string PlayerPrefsController::BuyedDance() const { return Prefs::GetString(_buyedDance, DefaultDance); }
void PlayerPrefsController::SetBuyedDance(std::string_view v) { Prefs::SetString(_buyedDance, v); }
int PlayerPrefsController::Best() const { return Prefs::GetInt(_Best, 0); }
void PlayerPrefsController::SetBest(int v) { Prefs::SetInt(_Best, v); }
int PlayerPrefsController::WinCount() const { return Prefs::GetInt(_winCount, 0); }
void PlayerPrefsController::SetWinCount(int v) { Prefs::SetInt(_winCount, v); }
int PlayerPrefsController::Achievement() const { return Prefs::GetInt(_Achievement, 0); }
void PlayerPrefsController::SetAchievement(int v) { Prefs::SetInt(_Achievement, v); }
int PlayerPrefsController::Help() const { return Prefs::GetInt(_help, 0); }
void PlayerPrefsController::SetHelp(int v) { Prefs::SetInt(_help, v); }
int PlayerPrefsController::HelpImage() const { return Prefs::GetInt(_helpImage, 0); }
void PlayerPrefsController::SetHelpImage(int v) { Prefs::SetInt(_helpImage, v); }
std::string PlayerPrefsController::AllHaveScene() const { return Prefs::GetString(_allHaveScene, DefaultScene); }
void PlayerPrefsController::SetAllHaveScene(std::string_view v) { Prefs::SetString(_allHaveScene, v); }
// Shares its default with AllHaveScene, so before either key is written the current scene already
// counts as owned.
std::string PlayerPrefsController::CurrentScene() const { return Prefs::GetString(_currentScnee, DefaultScene); }
void PlayerPrefsController::SetCurrentScene(std::string_view v) { Prefs::SetString(_currentScnee, v); }
int PlayerPrefsController::PlayMovie() const { return Prefs::GetInt(_PlayMovie, 0); }
void PlayerPrefsController::SetPlayMovie(int v) { Prefs::SetInt(_PlayMovie, v); }

// The empty test is needed because find returns 0 for an empty view, which would read as a match.
// In "Player/P_0Player/P_3", "Player/P_3" is found at 10.
bool PlayerPrefsController::ListContains(std::string_view list, std::string_view id) {
  return !id.empty() && list.find(id) != std::string_view::npos;
}
