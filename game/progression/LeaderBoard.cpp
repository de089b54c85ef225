/*
 * Signs in to the games service and uploads a score after comparing it with the board. The sign-in
 * result lands in the static isLogged, which the score and board calls check first. reportScore is
 * a chain of two requests: it loads the player's score, and only that answer decides whether the
 * upload is sent.
 */
#include "game/progression/LeaderBoard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/ui/Tips.h"
#include "sdk/GamesServices.h"

void LeaderBoard::Awake() {
  SingleBaseMono<LeaderBoard>::Awake();
  sdk::GamesServicesClient& service = sdk::GamesServices::Client();
  service.SetDebugLog(true);
  // The flag is static, so a new instance in a later scene does not sign in again.
  if (isLogged) return;
  // Only the endless mode signs in; a failed sign-in is tried again the next time it starts.
  if (eng::SceneManager::ActiveSceneName() == "EndlessModel") {
    service.Activate();
    service.Authenticate([](bool success) {
      isLogged = success;
      eng::Log::Info("leaderboard: sign-in {}", success ? "succeeded" : "failed");
    });
  }
}

void LeaderBoard::reportScore(std::int64_t HighScore, std::string_view leaderboardId) {
  if (!isLogged) {
    eng::Log::Info("leaderboard: not signed in; score {} is not reported", HighScore);
    return;
  }
  // The answers only touch the service, never this component, which may be gone by then.
  std::string id(leaderboardId);
  // Asks for a single row around the player. The callback holds its own copy of the id, because
  // the caller's view may have ended when the answer comes.
  sdk::GamesServices::Client().LoadScores(
      id, sdk::ScoreStart::PlayerCentered, 1, [HighScore, id](const sdk::ScoreData& data) {
        if (!data.valid) {
          eng::Log::Warning("leaderboard: upload failed: no score data from board \"{}\"", id);
          return;
        }
        // A player with no entry on the board counts as 0, so a first score must be above 0 to be
        // uploaded.
        const std::int64_t serverScore = data.playerScore ? data.playerScore->value : 0;
        // An equal score is not sent: with 500 on the board, 500 stops here and 501 goes up.
        if (serverScore >= HighScore) {
          eng::Log::Info("leaderboard: score {} does not beat {} on the board; not uploaded", HighScore, serverScore);
          return;
        }
        sdk::GamesServices::Client().ReportScore(HighScore, id, [HighScore](bool success) {
          eng::Log::Info("leaderboard: upload of score {} {}", HighScore, success ? "succeeded" : "failed");
        });
      });
}

void LeaderBoard::showLeaderboard() {
  if (isLogged)
    sdk::GamesServices::Client().ShowLeaderboard(leaderboard_best_score);
  else
    Tips::OnTriggerTips("Play Rank Battle First");
}
