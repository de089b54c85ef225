#pragma once
// The local games service: one player ("You") on boards kept in board.json of the data folder. Every
// call is answered from a worker thread after a simulated network delay, and the answer reaches the game
// through the main-thread queue. A fresh service (no board file yet) has a few rivals on each board, so
// the board screen shows a race; a damaged board file is moved aside and the boards start empty.
//
// Settings (environment): LEAPLING_BOARD_DELAY_MS, the delay of each answer (default 400, 0 to 10000);
// LEAPLING_BOARD_SIGNIN=fail makes every sign-in fail.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "sdk/BoardFile.h"
#include "sdk/GamesServices.h"
#include "sdk/ServiceWorker.h"

namespace sdk {

class LocalGamesServices : public GamesServicesClient {
 public:
  struct Options {
    std::string folder;  // where board.json lives; empty keeps the boards in memory
    std::chrono::milliseconds delay{400};
    bool signInSucceeds = true;
    bool seedRivals = true;  // a fresh service starts each board with rivals
  };
  static Options FromEnvironment(std::string folder);
  static constexpr const char* kPlayerId = "local";
  static constexpr const char* kPlayerName = "You";
  // Rows of the board screen's top list.
  static constexpr int kScreenRows = 10;

  explicit LocalGamesServices(Options options);
  ~LocalGamesServices() override;

  // A new folder is read on the next call.
  void SetFolder(const std::string& dir);

  void SetDebugLog(bool on) override;
  void Activate() override;
  void Authenticate(AuthDone done) override;
  void LoadScores(std::string_view boardId, ScoreStart start, int rows, ScoresDone done) override;
  void ReportScore(std::int64_t score, std::string_view boardId, ReportDone done) override;
  void ShowLeaderboard(std::string_view boardId) override;

  // Tests: returns once every call made so far has posted its answer.
  void WaitIdle();

 private:
  // Runs job on the worker after the delay, on the board of the folder set last.
  void Enqueue(ServiceWorker::Job job);
  // Worker only.
  std::vector<BoardEntry>& Rows(std::string_view boardId);
  ScoreData Query(std::string_view boardId, ScoreStart start, int rows);

  Options options_;
  std::atomic<bool> debug_{false};
  std::atomic<bool> active_{false};

  std::mutex folderMutex_;
  std::string folder_;  // guarded by folderMutex_
  bool folderChanged_ = true;

  // Worker only.
  BoardFile board_;
  bool fresh_ = false;
  bool signedIn_ = false;

  ServiceWorker worker_;  // last: its thread starts once everything its jobs use exists
};

}  // namespace sdk
