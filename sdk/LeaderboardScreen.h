#pragma once
// The games service's own board screen, drawn by the engine over the game: the top rows, the player's own
// rank and a close button (Escape closes it too). It is kept across scene loads, like a system overlay, and
// it takes every press while open so the game below stays still.
#include <string_view>

#include "engine/core/GameObject.h"
#include "sdk/GamesServices.h"

namespace sdk {

class LeaderboardScreen {
 public:
  // Opens the screen in its waiting state (or brings it to that state again). Returns the number of this
  // showing: answers for an earlier showing are ignored.
  static int Open();
  // The answer of a showing: data.scores are the top rows, data.playerScore the player's own row.
  static void Fill(int showing, const ScoreData& data);
  // A message in place of the rows (no sign-in, no data).
  static void ShowMessage(int showing, std::string_view text);
  static void Close();
  static bool IsOpen();
  // Its root object while it exists (tests, screenshots).
  static eng::GameObject* Root();
};

}  // namespace sdk
