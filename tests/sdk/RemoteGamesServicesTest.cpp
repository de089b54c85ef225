// The networked games service against a real board server of the test's own, and against servers that
// are down, slow or answer something else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/GamesServices.h"
#include "sdk/LocalGamesServices.h"
#include "sdk/RemoteGamesServices.h"
#include "tests/server/BoardFixture.h"

namespace fs = std::filesystem;
using nlohmann::json;
using sdk::RemoteGamesServices;
using sdk::ScoreData;
using sdk::ScoreStart;
using testsupport::BoardServerRunner;
using testsupport::ScratchDir;

namespace {
constexpr const char* kBoard = "endless";

// Runs main-thread answers until `done` holds; a service that never answers fails the test instead of
// hanging it.
template <class F> bool AnswerArrives(F done) {
  // Twenty seconds is far beyond the 2000 ms time-outs the services get by default, so only an
  // answer that never comes runs into it. The callbacks run inside Drain on this thread, which
  // lets them write to the caller's locals without a lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    eng::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Returns what the service answered, or an empty optional when nothing came. Empty equals neither
// true nor false, so a caller comparing with either one fails too.
std::optional<bool> SignIn(RemoteGamesServices& s) {
  std::optional<bool> ok;
  s.Activate();
  s.Authenticate([&](bool v) { ok = v; });
  EXPECT_TRUE(AnswerArrives([&] { return ok.has_value(); })) << "no sign-in answer";
  return ok;
}
std::optional<ScoreData> Load(RemoteGamesServices& s, ScoreStart start, int rows) {
  std::optional<ScoreData> out;
  // The callback copies the data out, so the caller can look at the rows after the callback has
  // returned.
  s.LoadScores(kBoard, start, rows, [&](const ScoreData& d) { out = d; });
  EXPECT_TRUE(AnswerArrives([&] { return out.has_value(); })) << "no score data";
  return out;
}
std::optional<bool> Report(RemoteGamesServices& s, std::int64_t score) {
  std::optional<bool> ok;
  s.ReportScore(score, kBoard, [&](bool v) { ok = v; });
  EXPECT_TRUE(AnswerArrives([&] { return ok.has_value(); })) << "no report answer";
  return ok;
}

// The folder decides who the player is, since the account file lives in it: the same folder means
// the same player, another folder a new one. One time-out serves for both connecting and reading.
RemoteGamesServices::Options Opts(const std::string& url, const fs::path& folder, const std::string& name = "",
                                  int timeoutMs = 2000) {
  RemoteGamesServices::Options o;
  o.url = url;
  o.folder = folder.string();
  o.name = name;
  o.connectTimeout = o.readTimeout = std::chrono::milliseconds(timeoutMs);
  return o;
}

class RemoteService : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue is shared by the process. Answers left in it by an earlier test would run
    // callbacks that point at locals long gone.
    eng::MainThreadQueue::Clear();
    store_ = board::OpenSqliteStore((dir_.path() / "board.sqlite").string());
    board::ServiceSettings s;
    s.reportsPerMinute = 0, s.requestsPerMinute = 0;
    server_.emplace(*store_, s);
  }
  void TearDown() override { eng::MainThreadQueue::Clear(); }

  // The order of these members matters. They are destroyed from the last to the first: the server
  // before the store it uses, and the store before the folder that holds its database file.
  ScratchDir dir_{"remote-board"};
  std::unique_ptr<board::BoardStore> store_;
  std::optional<BoardServerRunner> server_;
};

TEST_F(RemoteService, RegistersOnceKeepsTheAccountPrivateAndNeverLogsTheToken) {
  eng::LogCapture log;
  const fs::path folder = dir_.path() / "game";
  std::string id;
  {
    // The inner scope ends this service before the second start, which therefore has only the
    // account file to go by.
    RemoteGamesServices s(Opts(server_->url(), folder, "Ada"));
    ASSERT_EQ(SignIn(s), true);
    ASSERT_EQ(Report(s, 40), true);
  }
  const fs::path file = folder / RemoteGamesServices::kAccountFile;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0) << "no account file";
  // The mask leaves only the permission bits; 0600 is read and write for the owner and nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token must be readable by the player only";
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // Accounts are filed under the address of their server, so the lookup uses the same address the
  // service was given.
  const json account = json::parse(text.str())["accounts"][server_->url()];
  id = account.value("playerId", "");
  const std::string token = account.value("token", "");
  // An empty token would be found at position 0 of every log line, and the loop at the end would
  // then fail for the wrong reason.
  ASSERT_FALSE(token.empty()) << text.str();

  // A second start with the same folder is the same player, not a new one.
  RemoteGamesServices again(Opts(server_->url(), folder));
  ASSERT_EQ(SignIn(again), true);
  const auto own = Load(again, ScoreStart::PlayerCentered, 1);
  ASSERT_TRUE(own && own->valid && own->playerScore);
  EXPECT_EQ(own->playerScore->playerId, id);
  // The second start passed no name, so this one comes from the first registration.
  EXPECT_EQ(own->playerScore->playerName, "Ada");
  EXPECT_EQ(own->playerScore->value, 40);

  // The capture was opened before the first sign-in, so the search covers registration, report,
  // second start and load.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// Two games with two data folders on one server see each other, best first, ties to the first.
TEST_F(RemoteService, TwoDataFoldersSeeEachOtherOnOneBoard) {
  RemoteGamesServices ada(Opts(server_->url(), dir_.path() / "ada", "Ada"));
  RemoteGamesServices bo(Opts(server_->url(), dir_.path() / "bo", "Bo"));
  ASSERT_EQ(SignIn(ada), true);
  ASSERT_EQ(SignIn(bo), true);

  // Having no entry is not a failure: the data is valid and only the player's own score is absent.
  const auto none = Load(ada, ScoreStart::PlayerCentered, 1);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->valid) << "a player without an entry still gets valid data";
  EXPECT_FALSE(none->playerScore);

  EXPECT_EQ(Report(ada, 120), true);
  EXPECT_EQ(Report(bo, 90), true);
  EXPECT_EQ(Report(bo, 120), true);  // a tie: Ada reached 120 first
  const auto top = Load(bo, ScoreStart::TopScores, 10);
  ASSERT_TRUE(top && top->valid);
  // Bo reported 90 and then 120, yet there are two rows: a player has one entry, which the better
  // score replaced.
  ASSERT_EQ(top->scores.size(), 2u);
  EXPECT_EQ(top->scores[0].playerName, "Ada");
  EXPECT_EQ(top->scores[1].playerName, "Bo");
  EXPECT_EQ(top->scores[1].value, 120);
  ASSERT_TRUE(top->playerScore);
  // Ranks count from 1, and equal scores do not share one: both players have 120, and the later
  // one is second.
  EXPECT_EQ(top->playerScore->rank, 2);
  const auto own = Load(ada, ScoreStart::PlayerCentered, 1);
  ASSERT_TRUE(own && own->playerScore);
  EXPECT_EQ(own->playerScore->rank, 1);
  // With one row asked for around the player, the player's own entry is all that comes back.
  ASSERT_EQ(own->scores.size(), 1u);
}

// A server that is down, slow past the time-out, or answering something other than the board protocol:
// sign-in answers false, a load invalid data, a report false; always an answer, always a log line.
TEST(RemoteServiceFailures, ABadServerGivesTheFailureAnswers) {
  enum class Mode { Good, Down, Slow, Html, Error, WrongShape };
  // Written by the test and read by the handler on the server's threads, hence atomic.
  std::atomic<Mode> mode{Mode::Good};
  httplib::Server fake;
  auto handle = [&](const httplib::Request& req, httplib::Response& res) {
    switch (mode.load()) {
      // Sleeps 1500 ms against a client time-out of 300 ms, then goes on to the normal answer. The
      // client has given up by then, so a good answer that comes too late must still count as a
      // failure.
      case Mode::Slow: std::this_thread::sleep_for(std::chrono::milliseconds(1500)); break;
      case Mode::Html: res.set_content("<html>maintenance</html>", "text/html"); return;
      case Mode::Error: res.status = 500; res.set_content(R"({"error":"boom"})", "application/json"); return;
      // This parses as JSON but has the wrong types, such as text where a list of rows belongs. It
      // shows that the client checks the shape of an answer and not just its syntax.
      case Mode::WrongShape: res.set_content(R"({"top":"none","player":7,"playerId":1})", "application/json"); return;
      default: break;
    }
    if (req.path == "/v1/players") {
      res.status = 201;
      res.set_content(R"({"playerId":"p0000000000000001","token":"00000000000000000000000000000001","name":"Ada"})",
                      "application/json");
    } else if (req.path == "/v1/sessions") {
      res.set_content(R"({"playerId":"p0000000000000001","name":"Ada"})", "application/json");
    } else if (req.path.find("/scores") != std::string::npos) {
      res.set_content(R"({"changed":true,"best":5,"rank":1})", "application/json");
    } else {
      res.set_content(R"({"size":0,"top":[],"around":[],"player":null})", "application/json");
    }
  };
  fake.Get(".*", handle);
  fake.Post(".*", handle);
  // Binding before the thread starts makes the port known here, where the address is put together.
  const int port = fake.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { fake.listen_after_bind(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  ScratchDir dir("remote-failures");
  eng::MainThreadQueue::Clear();

  // Down comes last because it stops the server for good, and every round begins with a good
  // sign-in.
  const Mode bad[] = {Mode::Slow, Mode::Html, Mode::Error, Mode::WrongShape, Mode::Down};
  for (Mode m : bad) {
    SCOPED_TRACE(int(m));
    const fs::path folder = dir.path() / std::to_string(int(m));
    // The first service signs in while the server is still good, so that its later load and report
    // fail on their own and not for want of an account.
    mode = Mode::Good;
    RemoteGamesServices signedIn(Opts(url, folder, "", 300));
    ASSERT_EQ(SignIn(signedIn), true);
    if (m == Mode::Down) {
      fake.stop();
      serving.join();
    }
    mode = m;
    eng::LogCapture log;
    // A folder of its own, such as \"fresh2\" beside \"2\" for Slow, keeps this service from
    // finding the account just made. Its sign-in has to go to the failing server.
    RemoteGamesServices fresh(Opts(url, dir.path() / ("fresh" + std::to_string(int(m))), "", 300));
    EXPECT_EQ(SignIn(fresh), false);
    const auto data = Load(signedIn, ScoreStart::PlayerCentered, 1);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->valid);
    EXPECT_EQ(Report(signedIn, 5), false);
    int warnings = 0;
    // A line counts once even if it holds several of the phrases. Three is one each for the
    // sign-in, the load and the report.
    for (const std::string& line : log.Lines()) warnings += line.find("failed") != std::string::npos ||
                                                            line.find("not kept") != std::string::npos ||
                                                            line.find("not the board protocol") != std::string::npos;
    EXPECT_GE(warnings, 3) << "each failure is logged";
  }
  // The Down round has already joined the thread, so this acts only if that mode is taken out of
  // the list.
  if (serving.joinable()) {
    fake.stop();
    serving.join();
  }
}

// The board address picks the networked service; without one the game keeps the local board.
TEST(GamesServicesChoice, AnAddressPicksTheNetworkedServiceElseTheLocalBoard) {
  ScratchDir dir("choice");
  sdk::GamesServices::SetFolder(dir.path().string());
  ::unsetenv("LEAPLING_BOARD_URL");
  sdk::GamesServices::SetBoardUrl("");
  // The service is chosen when Client is called and then kept. Each step shuts the old one down
  // first, so that the next call chooses again from the current settings.
  sdk::GamesServices::Shutdown();
  EXPECT_NE(dynamic_cast<sdk::LocalGamesServices*>(&sdk::GamesServices::Client()), nullptr);
  sdk::GamesServices::Shutdown();
  // Only the type of the service is checked and nobody signs in, so no server has to listen at
  // this address.
  sdk::GamesServices::SetBoardUrl("http://127.0.0.1:1");
  EXPECT_NE(dynamic_cast<RemoteGamesServices*>(&sdk::GamesServices::Client()), nullptr) << "from the settings file";
  sdk::GamesServices::Shutdown();
  // The address from the settings is emptied again, so that the environment variable alone decides
  // the next choice.
  sdk::GamesServices::SetBoardUrl("");
  ::setenv("LEAPLING_BOARD_URL", "http://127.0.0.1:1", 1);
  EXPECT_NE(dynamic_cast<RemoteGamesServices*>(&sdk::GamesServices::Client()), nullptr) << "from the environment";
  ::unsetenv("LEAPLING_BOARD_URL");
  sdk::GamesServices::Shutdown();
  sdk::GamesServices::SetFolder("");
}

}  // namespace
