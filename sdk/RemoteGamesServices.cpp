/*
 * Talks to a leaderboard server over HTTP with JSON bodies. Public requests queue jobs on the
 * worker, which may block in Call, and each job returns a task that brings its answer back to the
 * game. Authenticate has to come first, after Activate: SignIn loads or registers the account, and
 * later requests send its id along. account_ and signedIn_ are used only by jobs and have no lock,
 * while folder_ is shared and guarded by folderMutex_. Rows from the server are checked field by
 * field, and one bad row spoils the whole page.
 */
#include "sdk/RemoteGamesServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "sdk/LeaderboardScreen.h"

namespace sdk {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Board ids go into the request path as they are, so only path-safe ones are sent.
bool PathSafe(std::string_view id) {
  // Takes 1 to 64 characters. Signs such as "/" or "?" are refused because they would split the
  // path or begin a query.
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
          c == '-'))
      return false;
  return true;
}

// One row of the protocol: {"playerId", "name", "score", "rank"}.
bool ReadEntry(const json& j, BoardScore& out) {
  // Checked first, and each field's type before its value is taken, because the JSON library
  // throws on a mismatched get. out is written only once the whole row has passed.
  if (!j.is_object()) return false;
  auto id = j.find("playerId"), name = j.find("name"), score = j.find("score"), rank = j.find("rank");
  if (id == j.end() || !id->is_string() || name == j.end() || !name->is_string() || score == j.end() ||
      !score->is_number_integer() || rank == j.end() || !rank->is_number_integer())
    return false;
  const auto r = rank->get<std::int64_t>();
  // The range is checked in 64 bits, before the cast to int could cut a larger rank down to a
  // wrong one.
  if (r < 1 || r > INT32_MAX) return false;
  out = BoardScore{id->get<std::string>(), name->get<std::string>(), score->get<std::int64_t>(), int(r)};
  return true;
}

// All or nothing for the caller: on false, out may already hold the rows before the bad one and
// must be thrown away, as Page does. An empty array is a valid result.
bool ReadRows(const json& j, const char* key, std::vector<BoardScore>& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return false;
  for (const json& row : *it) {
    BoardScore s;
    if (!ReadEntry(row, s)) return false;
    out.push_back(std::move(s));
  }
  return true;
}
}  // namespace

// Result of one Call. An HTTP error status alone is not a failure here: failure is set only when
// there was no answer or its body was no JSON object.
struct RemoteGamesServices::Answer {
  int status = 0;       // 0: no HTTP answer at all
  json body;            // an object, or discarded
  std::string failure;  // why the call gave nothing usable (empty when body is a JSON object)
  // Needs a JSON object as well as the status, so a 404 page in HTML from something in between
  // does not pass for the server's own 404.
  bool Is(int s) const { return failure.empty() && status == s; }
  // The server's own message, or what went wrong on the way.
  std::string Why() const {
    // Must come first: past this line body is known to be an object and can be searched. A 503
    // with {"error": "busy"} then reads "status 503: busy".
    if (!failure.empty()) return failure;
    auto e = body.find("error");
    return "status " + std::to_string(status) + (e != body.end() && e->is_string() ? ": " + e->get<std::string>() : "");
  }
};

RemoteGamesServices::Options RemoteGamesServices::FromEnvironment(std::string url, std::string folder) {
  Options o;
  o.url = std::move(url);
  o.folder = std::move(folder);
  if (const char* n = std::getenv("LEAPLING_BOARD_NAME"); n && *n) o.name = n;
  if (const char* t = std::getenv("LEAPLING_BOARD_TIMEOUT_MS"); t && *t) {
    const std::string_view text(t);
    long ms = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // The text must be a number to its last character, from 100 to 30000 inclusive: "2000" sets
    // both time-outs, while "2s" keeps the defaults with a warning.
    if (ec == std::errc() && end == text.data() + text.size() && ms >= 100 && ms <= 30000)
      o.connectTimeout = o.readTimeout = std::chrono::milliseconds(ms);
    else
      eng::Log::Warning("games services: LEAPLING_BOARD_TIMEOUT_MS \"{}\" is not 100 to 30000 ms; using {} ms", text,
                        o.readTimeout.count());
  }
  return o;
}

RemoteGamesServices::RemoteGamesServices(Options options) : options_(std::move(options)), folder_(options_.folder) {
  http_ = std::make_unique<httplib::Client>(options_.url);
  if (!http_->is_valid()) eng::Log::Error("games services: \"{}\" is not a board server address", options_.url);
  http_->set_connection_timeout(options_.connectTimeout);
  http_->set_read_timeout(options_.readTimeout);
  // Writing has no option of its own and shares the read time-out.
  http_->set_write_timeout(options_.readTimeout);
  // Requests are a few per run: a connection each, so none sits idle on a server thread between runs.
  http_->set_keep_alive(false);
  http_->set_tcp_nodelay(true);  // a request is headers then body: without it each one waits out a delayed ACK
  eng::Log::Info("games services: leaderboard server {}", options_.url);
}

RemoteGamesServices::~RemoteGamesServices() {
  // Stopping the client cuts a request in flight short, so closing the game never waits for a time-out.
  worker_.Stop([this] { http_->stop(); });
}

// Takes effect when an account is next read or written; an account already in memory stays in use
// until then.
void RemoteGamesServices::SetFolder(const std::string& dir) {
  std::lock_guard<std::mutex> lock(folderMutex_);
  if (dir == folder_) return;
  folder_ = dir;
}

void RemoteGamesServices::WaitIdle() { worker_.WaitIdle(); }

// Blocks until the answer or a time-out, so it belongs on the worker. Whatever is not "GET" is
// sent as a POST, and body is ignored for a GET.
RemoteGamesServices::Answer RemoteGamesServices::Call(const char* method, const std::string& path,
                                                     const std::string& body) {
  Answer a;
  httplib::Result r = std::string_view(method) == "GET" ? http_->Get(path.c_str())
                                                        : http_->Post(path.c_str(), body, "application/json");
  // No HTTP answer at all, such as a refused connection or a time-out: status stays 0.
  if (!r) {
    a.failure = "no answer from " + options_.url + " (" + httplib::to_string(r.error()) + ")";
    return a;
  }
  a.status = r->status;
  // With exceptions turned off, a malformed body gives a discarded value, which the next check
  // turns into a failure.
  a.body = json::parse(r->body, nullptr, false);
  if (a.body.is_discarded() || !a.body.is_object())
    a.failure = options_.url + " answered status " + std::to_string(a.status) + " with a body that is not the board protocol";
  return a;
}

// Finds the account for this server's address in the account file. No result means that SignIn has
// to register; that covers a missing file, a file without this server and a damaged one.
std::optional<RemoteGamesServices::Account> RemoteGamesServices::ReadAccount() {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(folderMutex_);
    folder = folder_;
  }
  // Without a folder the account lives only in memory, so the one from an earlier registration is
  // used again.
  if (folder.empty()) return account_;
  const fs::path path = fs::path(folder) / kAccountFile;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const json j = json::parse(text.str(), nullptr, false);
  const json* a = nullptr;
  // Each level is checked before it is indexed, because indexing a const JSON object with a
  // missing key is undefined.
  if (j.is_object() && j.contains("accounts") && j["accounts"].is_object() && j["accounts"].contains(options_.url))
    a = &j["accounts"][options_.url];
  // Damaged means no "accounts" object, or an entry for this server without a text id and token. A
  // file that merely lacks this server is in order and stays where it is.
  if (!j.is_object() || !j.contains("accounts") || !j["accounts"].is_object() ||
      (a && !(a->is_object() && a->value("playerId", json()).is_string() && a->value("token", json()).is_string()))) {
    // Kept, not overwritten: the account in it may still be recoverable by hand.
    std::error_code ec;
    const fs::path aside = path.string() + ".broken-" + std::to_string(std::time(nullptr));
    fs::rename(path, aside, ec);
    eng::Log::Warning("games services: {} is not an account file; moved aside as {}; registering anew", path.string(),
                      aside.string());
    return std::nullopt;
  }
  if (!a) return std::nullopt;
  return Account{(*a)["playerId"].get<std::string>(), (*a)["token"].get<std::string>(),
                 a->value("name", std::string())};
}

bool RemoteGamesServices::WriteAccount(const Account& account) {
  // Set before any disk work, so the game can go on with the account even if the file cannot be
  // written.
  account_ = account;
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(folderMutex_);
    folder = folder_;
  }
  if (folder.empty()) return true;
  const fs::path path = fs::path(folder) / kAccountFile;
  // Accounts of other servers stay in the file.
  json j = json::object();
  if (std::ifstream in(path); in) {
    std::stringstream text;
    text << in.rdbuf();
    j = json::parse(text.str(), nullptr, false);
    // Starting over from an empty object also avoids indexing a value of the wrong type, which
    // would throw.
    if (!j.is_object() || !j.contains("accounts") || !j["accounts"].is_object()) j = json::object();
  }
  // Replaces only this server's entry, which is keyed by its address. On an empty object the
  // indexing creates "accounts" on the way.
  j["accounts"][options_.url] = {{"playerId", account.playerId}, {"token", account.token}, {"name", account.name}};
  const std::string data = j.dump(2) + "\n";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The data goes to a neighbouring file first and is renamed into place only when complete, so a
  // failure on the way leaves the old account file as it was.
  const std::string tmp = path.string() + ".tmp";
  // Made 0600 from the start, so the token is never readable by others, not even for a moment.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode passed to open counts only for a file it creates; fchmod also narrows a leftover
  // temporary file.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
  // write may take only part of the data, so the loop goes on from where it stopped.
  for (size_t done = 0; ok && done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    ok = n > 0;
    done += ok ? size_t(n) : 0;
  }
  // Synced before the rename, so that after a crash the final name does not point to data that
  // never reached the disk.
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    eng::Log::Error("games services: cannot write {}; this account lasts until the game closes", path.string());
  }
  return ok;
}

// Asks the server for a new account and stores it. The name is sent only if one was set; the name
// kept is the one in the answer.
bool RemoteGamesServices::Register() {
  json req = json::object();
  if (!options_.name.empty()) req["name"] = options_.name;
  const Answer a = Call("POST", "/v1/players", req.dump());
  // A missing field reads as null here and so fails the text check, just like one of the wrong
  // type.
  if (!a.Is(201) || !a.body.value("playerId", json()).is_string() || !a.body.value("token", json()).is_string()) {
    eng::Log::Warning("games services: registering with {} failed: {}", options_.url,
                      a.failure.empty() && a.status == 201 ? "the answer has no player id and token" : a.Why());
    return false;
  }
  // The result is not needed: WriteAccount sets account_ in any case, so the lines below may use
  // it.
  WriteAccount(Account{a.body["playerId"].get<std::string>(), a.body["token"].get<std::string>(),
                       a.body.value("name", std::string())});
  eng::Log::Info("games services: registered as \"{}\" ({})", account_->name, account_->playerId);
  return true;
}

// Opens a session with the stored account, registering one first if there is none.
bool RemoteGamesServices::SignIn() {
  account_ = ReadAccount();
  if (!account_ && !Register()) return false;
  // The second round exists only for a fresh account: a 404 in round 0 registers anew and tries
  // again, and a 404 in round 1 is an ordinary failure. This keeps a confused server from
  // collecting accounts without end.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Answer a = Call("POST", "/v1/sessions", json{{"playerId", account_->playerId}, {"token", account_->token}}.dump());
    if (a.Is(200)) {
      // The server's current name replaces the stored one in memory only; the file is not
      // rewritten.
      if (a.body.value("name", json()).is_string()) account_->name = a.body["name"].get<std::string>();
      eng::Log::Info("games services: signed in as \"{}\" at {}", account_->name, options_.url);
      return true;
    }
    // The server no longer knows the player (its storage was reset): a new account, once.
    if (a.Is(404) && attempt == 0) {
      eng::Log::Warning("games services: {} does not know player {}; registering anew", options_.url, account_->playerId);
      if (Register()) continue;
      return false;
    }
    eng::Log::Warning("games services: sign-in at {} failed: {}", options_.url, a.Why());
    return false;
  }
  return false;
}

// One of top and around is above 0 and the other is 0; that picks the array to read. Each early
// return hands back data with valid still false, which callers take as no answer. what only words
// the log lines.
ScoreData RemoteGamesServices::Page(const std::string& boardId, int top, int around, const char* what) {
  ScoreData data;
  if (!signedIn_) {
    eng::Log::Warning("games services: {} of board \"{}\" without a signed-in player; no data", what, boardId);
    return data;
  }
  if (!PathSafe(boardId)) {
    eng::Log::Warning("games services: \"{}\" is not a board id the server takes; no data", boardId);
    return data;
  }
  const std::string path = "/v1/boards/" + boardId + "/page?top=" + std::to_string(top) +
                           "&around=" + std::to_string(around) + "&player=" + account_->playerId;
  const Answer a = Call("GET", path, {});
  if (!a.Is(200)) {
    eng::Log::Warning("games services: {} of board \"{}\" failed: {}", what, boardId, a.Why());
    return data;
  }
  std::vector<BoardScore> rows;
  std::optional<BoardScore> own;
  // The conditional makes a temporary copy, and the const reference keeps it alive to the end of
  // the method.
  const json& player = a.body.contains("player") ? a.body["player"] : json();
  // "player" has to be present. Null means that the player has no entry on this board, while a
  // missing key means that the answer is not the expected one.
  bool ok = a.body.contains("player") && ReadRows(a.body, top > 0 ? "top" : "around", rows);
  if (ok && !player.is_null()) {
    BoardScore s;
    ok = ReadEntry(player, s);
    own = s;
  }
  if (!ok) {
    eng::Log::Warning("games services: {} of board \"{}\": the answer is not the board protocol; no data", what, boardId);
    return data;
  }
  // Filled in only after all checks, so a caller never sees half a page.
  data.valid = true;
  data.playerScore = std::move(own);
  data.scores = std::move(rows);
  return data;
}

void RemoteGamesServices::SetDebugLog(bool on) {
  debug_ = on;
  if (on) eng::Log::Info("games services: debug log on");
}

// Sends nothing; it only raises the flag that Authenticate looks at.
void RemoteGamesServices::Activate() {
  active_ = true;
  if (debug_) eng::Log::Info("games services: activated as the social platform");
}

void RemoteGamesServices::Authenticate(AuthDone done) {
  if (debug_) eng::Log::Info("games services: signing in at {}", options_.url);
  // Taken at the time of the call, so activating after it does not help a sign-in that is already
  // queued.
  const bool active = active_;
  worker_.Enqueue([this, active, done = std::move(done)]() -> eng::MainThreadQueue::Task {
    bool ok = false;
    if (!active) eng::Log::Error("games services: sign-in before activation; failed");
    else ok = SignIn();
    signedIn_ = signedIn_ || ok;
    if (!done) return {};
    return [done, ok] { done(ok); };
  });
}

void RemoteGamesServices::LoadScores(std::string_view boardId, ScoreStart start, int rows, ScoresDone done) {
  if (debug_) eng::Log::Info("games services: loading {} rows of board \"{}\"", rows, boardId);
  worker_.Enqueue([this, id = std::string(boardId), start, rows, done = std::move(done)]() -> eng::MainThreadQueue::Task {
    ScoreData data;
    // Refused before any request is made; the callback still gets an invalid result. Both 1 and
    // 100 are allowed.
    if (rows < 1 || rows > 100)
      eng::Log::Warning("games services: loading {} rows of board \"{}\"; no data", rows, id);
    else
      data = start == ScoreStart::TopScores ? Page(id, rows, 0, "loading") : Page(id, 0, rows, "loading");
    if (debug_ && data.valid)
      eng::Log::Info("games services: board \"{}\": {} rows, own score {}", id, data.scores.size(),
                     data.playerScore ? std::to_string(data.playerScore->value) : std::string("none"));
    if (!done) return {};
    return [done, data = std::move(data)] { done(data); };
  });
}

// Success means that the server accepted the report, not that the score is a new best; the
// answer's "best" may be an older, higher one.
void RemoteGamesServices::ReportScore(std::int64_t score, std::string_view boardId, ReportDone done) {
  if (debug_) eng::Log::Info("games services: reporting {} to board \"{}\"", score, boardId);
  worker_.Enqueue([this, id = std::string(boardId), score, done = std::move(done)]() -> eng::MainThreadQueue::Task {
    bool ok = false;
    if (!signedIn_) {
      eng::Log::Warning("games services: score {} for board \"{}\" without a signed-in player; refused", score, id);
    } else if (!PathSafe(id)) {
      eng::Log::Warning("games services: \"{}\" is not a board id the server takes; score {} refused", id, score);
    } else {
      const Answer a = Call("POST", "/v1/boards/" + id + "/scores",
                            json{{"playerId", account_->playerId}, {"token", account_->token}, {"score", score}}.dump());
      // A 200 that is not the report's answer is some other service at that address, not a kept score.
      ok = a.Is(200) && a.body.value("best", json()).is_number_integer();
      if (!ok)
        eng::Log::Warning("games services: score {} for board \"{}\" not kept: {}", score, id,
                          a.Is(200) ? "the answer is not the board protocol" : a.Why());
      else if (debug_)
        eng::Log::Info("games services: score {} on board \"{}\": best {}, rank {}", score, id,
                       a.body.value("best", json()).dump(), a.body.value("rank", json()).dump());
    }
    if (!done) return {};
    return [done, ok] { done(ok); };
  });
}

void RemoteGamesServices::ShowLeaderboard(std::string_view boardId) {
  if (debug_) eng::Log::Info("games services: showing board \"{}\"", boardId);
  // Opened at once in its waiting state; the number ties the later answer to this showing, so it
  // is ignored if the player has closed or reopened the screen meanwhile.
  const int showing = LeaderboardScreen::Open();
  worker_.Enqueue([this, id = std::string(boardId), showing]() -> eng::MainThreadQueue::Task {
    if (!signedIn_) {
      eng::Log::Warning("games services: board \"{}\" asked for without a signed-in player", id);
      return [showing] { LeaderboardScreen::ShowMessage(showing, "Sign in to see the leaderboard"); };
    }
    ScoreData data = Page(id, kScreenRows, 0, "showing");
    // Page has already logged the reason, so the player gets one general message for every kind of
    // failure.
    if (!data.valid) return [showing] { LeaderboardScreen::ShowMessage(showing, "The leaderboard is out of reach"); };
    return [showing, data = std::move(data)] { LeaderboardScreen::Fill(showing, data); };
  });
}

}  // namespace sdk
