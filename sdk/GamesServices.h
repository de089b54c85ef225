#pragma once
// Games-services stand-in: sign-in of the local player and one-board leaderboards with 64-bit scores.
// The game talks to a GamesServicesClient; by default it is the local service (a board file in the data
// folder, answers after a short delay from a worker thread). With a board server's address set
// (LEAPLING_BOARD_URL, else "boardUrl" of the settings file) it is the networked service instead. Every answer runs on the main thread, through
// the engine's main-thread queue. Tests install a recorder with SetClient.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// One row of a board. rank counts from 1.
struct BoardScore {
  std::string playerId;
  std::string playerName;
  std::int64_t value = 0;
  int rank = 0;
};

// The answer to a score load. Not valid when the board could not be read; playerScore is absent while the
// local player has no entry on the board.
struct ScoreData {
  bool valid = false;
  std::optional<BoardScore> playerScore;
  std::vector<BoardScore> scores;  // the requested rows, best first
};

// Where a load starts: at the top of the board, or at the local player's own row. Loads are always over
// the public collection and all time.
enum class ScoreStart { TopScores, PlayerCentered };

class GamesServicesClient {
 public:
  using AuthDone = std::function<void(bool success)>;
  using ScoresDone = std::function<void(const ScoreData&)>;
  using ReportDone = std::function<void(bool success)>;

  virtual ~GamesServicesClient() = default;
  virtual void SetDebugLog(bool on) = 0;
  // Makes this service the game's social platform; sign-in needs it.
  virtual void Activate() = 0;
  virtual void Authenticate(AuthDone done) = 0;
  virtual void LoadScores(std::string_view boardId, ScoreStart start, int rows, ScoresDone done) = 0;
  virtual void ReportScore(std::int64_t score, std::string_view boardId, ReportDone done) = 0;
  // The service's own board screen over the game (the top rows and the player's rank).
  virtual void ShowLeaderboard(std::string_view boardId) = 0;
};

class GamesServices {
 public:
  // Folder of the local service's board file (the app passes its data folder at start).
  static void SetFolder(const std::string& dir);
  // Address of a board server from the settings file ("http://host:port"); LEAPLING_BOARD_URL wins over
  // it. Empty: the local service. Read when the client is first made.
  static void SetBoardUrl(const std::string& url);
  // The client in use: the installed one, else the networked service when an address is set, else the
  // local service.
  static GamesServicesClient& Client();
  // Routes every call to another client (a test recorder); null restores the local service.
  static void SetClient(GamesServicesClient* client);
  // Stops the local service's worker (at exit); answers still on their way are dropped.
  static void Shutdown();
};

}  // namespace sdk
