/*
 * Answers sign-in, score and board requests from a board file instead of a server. Each request
 * becomes a job that Enqueue hands to the worker; the job reads or changes board_, fresh_ and
 * signedIn_ and returns a task that carries the answer back to the game. Those three members are
 * touched only inside jobs and so have no lock. Authenticate needs an earlier Activate, and
 * loading, reporting and showing need a sign-in that succeeded.
 */
#include "sdk/LocalGamesServices.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/LeaderboardScreen.h"

namespace sdk {
namespace {
// The rivals of a fresh service, best first.
constexpr std::pair<const char*, std::int64_t> kRivals[] = {
    {"Nova", 980}, {"Pixel", 860}, {"Comet", 745}, {"Juniper", 610}, {"Marlow", 520}, {"Kit", 430},
    {"Rook", 355}, {"Sable", 290}, {"Tamsin", 210}, {"Quill", 150}, {"Wren", 95}, {"Zephyr", 40},
};
}  // namespace

// An unset or empty variable keeps the default silently; an unusable value keeps it with a
// warning.
LocalGamesServices::Options LocalGamesServices::FromEnvironment(std::string folder) {
  Options o;
  o.folder = std::move(folder);
  if (const char* d = std::getenv("LEAPLING_BOARD_DELAY_MS"); d && *d) {
    const std::string_view text(d);
    long ms = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // The whole text must be the number: "250" is taken, while "250ms" stops the parse early and
    // is refused. Both ends of the range, 0 and 10000, are allowed.
    if (ec == std::errc() && end == text.data() + text.size() && ms >= 0 && ms <= 10000)
      o.delay = std::chrono::milliseconds(ms);
    else
      eng::Log::Warning("games services: LEAPLING_BOARD_DELAY_MS \"{}\" is not 0 to 10000 ms; using {} ms", text,
                        o.delay.count());
  }
  if (const char* s = std::getenv("LEAPLING_BOARD_SIGNIN"); s && *s) {
    const std::string_view text(s);
    if (text == "fail")
      o.signInSucceeds = false;
    else if (text != "ok")
      eng::Log::Warning("games services: LEAPLING_BOARD_SIGNIN \"{}\" is neither \"ok\" nor \"fail\"; using \"ok\"", text);
  }
  return o;
}

// Reads no file yet: folderChanged_ starts out true, so the first job loads the board.
LocalGamesServices::LocalGamesServices(Options options)
    : options_(std::move(options)), folder_(options_.folder), worker_(options_.delay) {}

// Stopped here, while the members that jobs use still exist.
LocalGamesServices::~LocalGamesServices() { worker_.Stop(); }

// Only leaves a note for the worker, which owns board_. The same folder again is ignored, so it
// causes no reload.
void LocalGamesServices::SetFolder(const std::string& dir) {
  std::lock_guard<std::mutex> lock(folderMutex_);
  if (dir == folder_) return;
  folder_ = dir;
  folderChanged_ = true;
}

// Wraps the job so that a pending folder change is applied before it runs. A job therefore sees
// the board of the folder set last at the time it runs, not at the time it was queued.
void LocalGamesServices::Enqueue(ServiceWorker::Job job) {
  worker_.Enqueue([this, job = std::move(job)]() -> eng::MainThreadQueue::Task {
    std::string folder;
    {
      std::lock_guard<std::mutex> lock(folderMutex_);
      if (!folderChanged_) return job();
      // The flag is cleared and the folder copied under one lock, so a SetFolder that comes during
      // the load raises the flag again for the next job.
      folderChanged_ = false;
      folder = folder_;
    }
    const std::string path = folder.empty() ? std::string() : (std::filesystem::path(folder) / "board.json").string();
    fresh_ = board_.Load(path) == BoardFile::LoadResult::Fresh;
    return job();
  });
}

void LocalGamesServices::WaitIdle() { worker_.WaitIdle(); }

// Adds the rivals on the first use of a board. fresh_ stays as the last load left it, so further
// boards first used in this session are seeded too, even after a score has been saved.
std::vector<BoardEntry>& LocalGamesServices::Rows(std::string_view boardId) {
  if (fresh_ && options_.seedRivals && !board_.Has(boardId)) {
    for (const auto& [name, score] : kRivals) {
      std::string id = "rival-";
      id += name;
      board_.Submit(boardId, BoardEntry{id, name, score});
    }
  }
  return board_.Rows(boardId);
}

// Ranks are positions in the list plus one. The player's own score is filled in whenever there is
// one, even if it falls outside the returned rows.
ScoreData LocalGamesServices::Query(std::string_view boardId, ScoreStart start, int rows) {
  ScoreData data;
  data.valid = true;
  const std::vector<BoardEntry>& list = Rows(boardId);
  int own = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].playerId == kPlayerId) own = int(i);
  auto row = [&](int i) { return BoardScore{list[i].playerId, list[i].playerName, list[i].score, i + 1}; };
  if (own >= 0) data.playerScore = row(own);
  // A player-centred load of a player without an entry has no rows.
  int first = start == ScoreStart::TopScores ? 0 : own < 0 ? int(list.size()) : std::max(0, own - (rows - 1) / 2);
  // Example for a centred load of 5 rows from 13: own index 6 gives first = 6 - 2 = 4 and ranks 5
  // to 9. Own index 1 is held at first = 0, and own index 12 yields only ranks 11 to 13.
  for (int i = first; i < int(list.size()) && i < first + rows; ++i) data.scores.push_back(row(i));
  return data;
}

void LocalGamesServices::SetDebugLog(bool on) {
  debug_ = on;
  if (on) eng::Log::Info("games services: debug log on");
}

void LocalGamesServices::Activate() {
  active_ = true;
  if (debug_) eng::Log::Info("games services: activated as the social platform");
}

void LocalGamesServices::Authenticate(AuthDone done) {
  if (debug_) eng::Log::Info("games services: signing in the local player");
  // Read at the time of the call, so an Activate that comes after it does not rescue a sign-in
  // already queued.
  const bool active = active_;
  Enqueue([this, active, done = std::move(done)]() -> eng::MainThreadQueue::Task {
    bool ok = active && options_.signInSucceeds;
    if (!active) eng::Log::Error("games services: sign-in before activation; failed");
    else if (!ok) eng::Log::Warning("games services: sign-in of the local player failed");
    else if (debug_) eng::Log::Info("games services: signed in as \"{}\"", kPlayerName);
    // A later failed sign-in does not undo an earlier success.
    signedIn_ = signedIn_ || ok;
    if (!done) return {};
    return [done, ok] { done(ok); };
  });
}

void LocalGamesServices::LoadScores(std::string_view boardId, ScoreStart start, int rows, ScoresDone done) {
  if (debug_) eng::Log::Info("games services: loading {} rows of board \"{}\"", rows, boardId);
  // The id is copied because the caller's view may be gone by the time the job runs.
  Enqueue([this, id = std::string(boardId), start, rows, done = std::move(done)]() -> eng::MainThreadQueue::Task {
    // Stays invalid when the load is refused; the callback still gets it, so the caller always
    // hears back.
    ScoreData data;
    if (!signedIn_)
      eng::Log::Warning("games services: loading board \"{}\" without a signed-in player; no data", id);
    else if (rows < 1)
      eng::Log::Warning("games services: loading {} rows of board \"{}\"; no data", rows, id);
    else
      data = Query(id, start, rows);
    if (debug_ && data.valid)
      eng::Log::Info("games services: board \"{}\": {} rows, own score {}", id, data.scores.size(),
                     data.playerScore ? std::to_string(data.playerScore->value) : std::string("none"));
    if (!done) return {};
    return [done, data = std::move(data)] { done(data); };
  });
}

void LocalGamesServices::ReportScore(std::int64_t score, std::string_view boardId, ReportDone done) {
  if (debug_) eng::Log::Info("games services: reporting {} to board \"{}\"", score, boardId);
  Enqueue([this, id = std::string(boardId), score, done = std::move(done)]() -> eng::MainThreadQueue::Task {
    bool ok = false;
    if (!signedIn_) {
      eng::Log::Warning("games services: score {} for board \"{}\" without a signed-in player; refused", score, id);
    } else {
      Rows(id);  // a fresh board gets its rivals before the first score
      // The file is written only if Submit returns true, and then the result of Save decides. If
      // Submit returns false there is nothing to write and the report counts as a success.
      ok = !board_.Submit(id, BoardEntry{kPlayerId, kPlayerName, score}) || board_.Save();
      if (debug_) eng::Log::Info("games services: score {} on board \"{}\" {}", score, id, ok ? "kept" : "not saved");
    }
    if (!done) return {};
    return [done, ok] { done(ok); };
  });
}

void LocalGamesServices::ShowLeaderboard(std::string_view boardId) {
  if (debug_) eng::Log::Info("games services: showing board \"{}\"", boardId);
  // Opened before the job is queued, so the waiting state shows at once and the answer can carry
  // the number of this showing.
  const int showing = LeaderboardScreen::Open();
  Enqueue([this, id = std::string(boardId), showing]() -> eng::MainThreadQueue::Task {
    if (!signedIn_) {
      eng::Log::Warning("games services: board \"{}\" asked for without a signed-in player", id);
      return [showing] { LeaderboardScreen::ShowMessage(showing, "Sign in to see the leaderboard"); };
    }
    ScoreData data = Query(id, ScoreStart::TopScores, kScreenRows);
    return [showing, data = std::move(data)] { LeaderboardScreen::Fill(showing, data); };
  });
}

}  // namespace sdk
