#pragma once
// The networked games service: the same calls as the local one, answered by a leapling-board server over
// HTTP. Requests run one at a time on a worker thread and every answer reaches the game through the
// main-thread queue. A server that is down, slow (past the time-outs) or answers something that is not
// the board protocol gives the failure answers (sign-in false, invalid score data, report false), each
// with one log line; the game never waits for the network.
//
// The player's id and secret token live in board-account.json of the data folder (mode 0600), one account
// per server address. The token is never logged.
//
// Settings (environment): LEAPLING_BOARD_NAME, the name to register with (default: the server picks one);
// LEAPLING_BOARD_TIMEOUT_MS, the connect and the read time-out (default 3000, 100 to 30000).
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/MainThreadQueue.h"
#include "sdk/GamesServices.h"
#include "sdk/ServiceWorker.h"

namespace httplib {
class Client;
}

namespace sdk {

class RemoteGamesServices : public GamesServicesClient {
 public:
  struct Options {
    std::string url;     // "http://host:port" (https works too)
    std::string folder;  // where board-account.json lives; empty keeps the account in memory
    std::string name;    // asked for at registration; empty lets the server choose
    std::chrono::milliseconds connectTimeout{3000}, readTimeout{3000};
  };
  static Options FromEnvironment(std::string url, std::string folder);
  static constexpr const char* kAccountFile = "board-account.json";
  static constexpr int kScreenRows = 10;

  explicit RemoteGamesServices(Options options);
  ~RemoteGamesServices() override;

  // A new folder is read at the next sign-in.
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
  struct Account {
    std::string playerId, token, name;
  };
  struct Answer;  // a parsed reply

  // Worker only.
  Answer Call(const char* method, const std::string& path, const std::string& body);
  bool SignIn();
  std::optional<Account> ReadAccount();
  bool WriteAccount(const Account& a);
  bool Register();
  ScoreData Page(const std::string& boardId, int top, int around, const char* what);

  Options options_;
  std::atomic<bool> debug_{false};
  std::atomic<bool> active_{false};

  std::mutex folderMutex_;
  std::string folder_;  // guarded by folderMutex_

  // Worker only (the client is also stopped from the destructor to cut a request short).
  std::unique_ptr<httplib::Client> http_;
  std::optional<Account> account_;
  bool signedIn_ = false;

  ServiceWorker worker_;  // last: its thread starts once everything its jobs use exists
};

}  // namespace sdk
