#pragma once
// Test recorder for the games service: install it with GamesServices::SetClient(&fake). Every call is
// recorded; answers wait in the fake until the test gives them (AnswerSignIn, AnswerScores, AnswerReport),
// so a test decides what the service says and when.
#include <string>
#include <vector>

#include "sdk/GamesServices.h"

namespace sdk {

class FakeGamesServices : public GamesServicesClient {
 public:
  struct Load {
    std::string boardId;
    ScoreStart start;
    int rows;
    ScoresDone done;
  };
  struct Report {
    std::int64_t score;
    std::string boardId;
    ReportDone done;
  };

  void SetDebugLog(bool on) override { debugLog = on; }
  void Activate() override { ++activations; }
  void Authenticate(AuthDone done) override { signIns.push_back(std::move(done)); }
  void LoadScores(std::string_view boardId, ScoreStart start, int rows, ScoresDone done) override {
    loads.push_back(Load{std::string(boardId), start, rows, std::move(done)});
  }
  void ReportScore(std::int64_t score, std::string_view boardId, ReportDone done) override {
    reports.push_back(Report{score, std::string(boardId), std::move(done)});
  }
  void ShowLeaderboard(std::string_view boardId) override { shown.emplace_back(boardId); }

  // Answers the oldest unanswered call of its kind; false when there is none.
  bool AnswerSignIn(bool ok) { return Answer(signIns, answeredSignIns, ok); }
  bool AnswerScores(const ScoreData& data) {
    if (answeredLoads >= loads.size()) return false;
    auto& done = loads[answeredLoads++].done;
    if (done) done(data);
    return true;
  }
  bool AnswerReport(bool ok) {
    if (answeredReports >= reports.size()) return false;
    auto& done = reports[answeredReports++].done;
    if (done) done(ok);
    return true;
  }
  // A valid answer with the player's own entry at value, or without an entry.
  static ScoreData Own(std::int64_t value) {
    ScoreData d;
    d.valid = true;
    d.playerScore = BoardScore{"local", "You", value, 1};
    d.scores.push_back(*d.playerScore);
    return d;
  }
  static ScoreData NoEntry() {
    ScoreData d;
    d.valid = true;
    return d;
  }

  bool debugLog = false;
  int activations = 0;
  std::vector<AuthDone> signIns;
  std::vector<Load> loads;
  std::vector<Report> reports;
  std::vector<std::string> shown;

 private:
  template <class F, class V> static bool Answer(std::vector<F>& calls, size_t& answered, V v) {
    if (answered >= calls.size()) return false;
    auto& done = calls[answered++];
    if (done) done(v);
    return true;
  }
  size_t answeredSignIns = 0, answeredLoads = 0, answeredReports = 0;
};

}  // namespace sdk
