#pragma once
// The leaderboard's scene objects.
#include "engine/math/Math.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

namespace content {
// The LeaderBoard singleton that a run's result texts report to, and the board button bottom left on a
// canvas of its own under the scene's screens. Any run scene calls it; in the endless scene the
// LeaderBoard signs the player in.
void BuildBoardObjects();
// The round board button (the board screen, or a tip before sign-in), for any screen that offers the board.
eng::Button* LeaderboardButton(eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 pos);
}  // namespace content
