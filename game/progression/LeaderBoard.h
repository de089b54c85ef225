#pragma once
// The one online leaderboard of the endless mode, as a scene singleton. The player is signed in when a
// LeaderBoard is created in the endless scene; each finished run reports its score, which is uploaded
// only when it beats the player's score already on the board. The sign-in lives for the whole process.
#include <cstdint>
#include <string_view>

#include "game/core/SingleBaseMono.h"

class LeaderBoard : public SingleBaseMono<LeaderBoard> {
 public:
  // Id of the board that endless runs are ranked on (a build setting of the games service).
  static constexpr std::string_view leaderboard_best_score = "CgkIlp7ek4cYEAIQAQ";
  // The games-services sign-in succeeded; kept across scenes.
  static inline bool isLogged = false;

  // Registers the instance, turns the service's debug log on and, in the endless scene while not yet
  // signed in, activates the service and signs the local player in.
  void Awake() override;

  // Called by the result texts of a finished run. Does nothing before sign-in (an error line).
  void reportScore(std::int64_t HighScore, std::string_view leaderboardId);
  // The leaderboard button: the service's board screen, or a tip while not signed in.
  void showLeaderboard();
};
