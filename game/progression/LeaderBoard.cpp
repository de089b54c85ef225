#include "game/progression/LeaderBoard.h"

void LeaderBoard::Awake() { SingleBaseMono<LeaderBoard>::Awake(); }

void LeaderBoard::reportScore(std::int64_t, std::string_view) {}

void LeaderBoard::showLeaderboard() {}
