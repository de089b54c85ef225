// The board protocol over HTTP against both storages, the refused requests, the limits, and Redis going
// away under a running server.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/Protocol.h"
#include "server/Sha256.h"
#include "server/Token.h"
#include "tests/server/BoardFixture.h"
#include "tests/server/RedisProcess.h"

using nlohmann::json;
using testsupport::BoardServerRunner;
using testsupport::RedisProcess;
using testsupport::ScratchDir;

namespace {

// What registration answered. The token has to accompany the id in each later report.
struct Player {
  std::string id, token, name;
};

// A client together with its last answer. Each request overwrites status and body, so read them
// before sending the next one; returning *this lets a check follow the call directly.
struct Http {
  explicit Http(httplib::Client client) : c(std::move(client)) {}
  httplib::Client c;
  int status = 0;
  json body;
  Http& Post(const std::string& path, const std::string& text) {
    return Take(c.Post(path.c_str(), text, "application/json"));
  }
  Http& Get(const std::string& path) { return Take(c.Get(path.c_str())); }
  // Status 0 stands for no answer at all, such as a refused connection or a timeout. Parsing runs
  // with exceptions off, so a body that is not JSON becomes a discarded value, which fails
  // is_object(), instead of throwing.
  Http& Take(const httplib::Result& r) {
    status = r ? r->status : 0;
    body = r ? json::parse(r->body, nullptr, false) : json();
    return *this;
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void.
  Player Register(const std::string& name) {
    Post("/v1/players", json{{"name", name}}.dump());
    EXPECT_EQ(status, 201) << body;
    return Player{body.value("playerId", ""), body.value("token", ""), body.value("name", "")};
  }
  Http& Report(const Player& p, std::int64_t score, const std::string& boardId = "endless") {
    return Post("/v1/boards/" + boardId + "/scores",
                json{{"playerId", p.id}, {"token", p.token}, {"score", score}}.dump());
  }
};

// The letter p and 16 hex digits: BulkId(30) is p000000000000001e, 17 characters, which fit the
// buffer with their terminator. Tests also use these as well-formed ids that nobody registered.
std::string BulkId(int i) {
  char id[24];
  std::snprintf(id, sizeof id, "p%016x", i);
  return id;
}

// One store of each engine behind a server of the test's own.
class BoardServer : public ::testing::TestWithParam<const char*> {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the bodies can rely on
  // store_ being set.
  void SetUp() override {
    if (std::string(GetParam()) == "redis") {
      if (!RedisProcess::Installed()) GTEST_SKIP() << RedisProcess::kMissing;
      redis_.emplace();
      ASSERT_TRUE(redis_->Start()) << "redis-server did not start";
      store_ = board::OpenRedisStore("127.0.0.1", redis_->port(), "test");
    } else {
      store_ = board::OpenSqliteStore((dir_.path() / "board.sqlite").string());
    }
  }
  // The server starts on the first call, and later calls ignore their settings. A test that needs
  // other limits calls this before Client(), or resets server_ and emplaces a new one.
  BoardServerRunner& Server(const board::ServiceSettings& s = Unlimited()) {
    if (!server_) server_.emplace(*store_, s);
    return *server_;
  }
  // A rate of 0 turns that limit off, so tests can send requests freely. The score bound stays,
  // and the refusal cases go just past it with 100001.
  static board::ServiceSettings Unlimited() {
    board::ServiceSettings s;
    s.maxScore = 100000;
    s.reportsPerMinute = 0;
    s.requestsPerMinute = 0;
    return s;
  }
  Http Client() { return Http{Server().Client()}; }

  // The order matters, as members are destroyed in reverse: the server stops first, then the store
  // it refers to is closed, then Redis is killed, and the folder with the SQLite file goes last.
  ScratchDir dir_{"board-server"};
  std::optional<RedisProcess> redis_;
  std::unique_ptr<board::BoardStore> store_;
  std::optional<BoardServerRunner> server_;
};

TEST_P(BoardServer, KeepsTheBestPerPlayerAndTheFirstToReachAScoreAhead) {
  Http h = Client();
  const Player a = h.Register("Ada"), b = h.Register("Bo"), c = h.Register("Cy");
  ASSERT_NE(a.id, b.id);

  // Opening a session tells a wrong token (401) from an unknown id (404). A score report answers
  // 401 to both.
  h.Post("/v1/sessions", json{{"playerId", a.id}, {"token", a.token}}.dump());
  EXPECT_EQ(h.status, 200);
  EXPECT_EQ(h.body.value("name", ""), "Ada");
  h.Post("/v1/sessions", json{{"playerId", a.id}, {"token", b.token}}.dump());
  EXPECT_EQ(h.status, 401) << "another player's token";
  h.Post("/v1/sessions", json{{"playerId", BulkId(7)}, {"token", a.token}}.dump());
  EXPECT_EQ(h.status, 404) << "an id nobody has";

  h.Get("/v1/boards/endless/players/" + a.id);
  EXPECT_EQ(h.status, 200);
  EXPECT_TRUE(h.body["entry"].is_null()) << "no entry before the first report: " << h.body;

  // changed says whether this report raised the player's kept best; best and rank describe the
  // player after it.
  struct Step {
    const Player* who;
    std::int64_t score;
    bool changed;
    std::int64_t best, rank;
  };
  const Step steps[] = {
      {&a, 120, true, 120, 1},   // first score
      {&a, 100, false, 120, 1},  // below the kept best
      {&a, 120, false, 120, 1},  // equal to it
      {&b, 150, true, 150, 1},
      {&a, 150, true, 150, 2},  // a tie: Bo reached 150 first
      {&c, 150, true, 150, 3},
      {&b, 150, false, 150, 1},  // reaching it again keeps Bo's place
      {&c, 0, false, 150, 3},
      {&c, 200, true, 200, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.who->name + " reports " + std::to_string(s.score));
    h.Report(*s.who, s.score);
    ASSERT_EQ(h.status, 200) << h.body;
    // The fallback is the opposite of what is expected, so an answer without the field fails. The
    // -1 fallbacks below work the same way, as no step expects -1.
    EXPECT_EQ(h.body.value("changed", !s.changed), s.changed);
    EXPECT_EQ(h.body.value("best", -1), s.best);
    EXPECT_EQ(h.body.value("rank", -1), s.rank);
  }
  // The steps leave Cy at 200 and Bo and Ada tied at 150, with Bo there first, so Ada ends at rank
  // 3.
  h.Get("/v1/boards/endless/players/" + a.id);
  EXPECT_EQ(h.body["entry"], json({{"playerId", a.id}, {"name", "Ada"}, {"score", 150}, {"rank", 3}}));
  h.Get("/v1/boards/other/players/" + a.id);
  EXPECT_TRUE(h.body["entry"].is_null()) << "scores are kept per board";
}

TEST_P(BoardServer, PagesTheTopAndTheRowsAroundAPlayer) {
  // 30 players with 10, 20, ... 300 (bulk-loaded), then Ada with 155: rank 16 of 31.
  std::vector<board::BulkRow> rows;
  // Written straight into the store, with no registration or report. Fifteen of these scores, 160
  // to 300, beat Ada's 155, hence her rank 16.
  for (int i = 1; i <= 30; ++i) rows.push_back({BulkId(i), "Bulk " + std::to_string(i), 10 * i});
  store_->BulkLoad("page", rows);
  Http h = Client();
  const Player a = h.Register("Ada"), nobody = h.Register("Nobody");
  ASSERT_EQ(h.Report(a, 155, "page").status, 200);
  EXPECT_EQ(h.body.value("rank", -1), 16);

  // Reduces the entries to rank and score, so that a whole list compares in one check.
  auto scores = [](const json& list) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;  // (rank, score)
    for (const json& e : list) out.emplace_back(e.value("rank", -1), e.value("score", -1));
    return out;
  };
  using V = std::vector<std::pair<std::int64_t, std::int64_t>>;
  struct Case {
    std::string query;
    V top, around;
  };
  // around is the number of rows wanted, the player's own included: five around rank 16 are ranks
  // 14 to 18. A player without a score gets none.
  const Case cases[] = {
      {"top=3", {{1, 300}, {2, 290}, {3, 280}}, {}},
      {"top=0&around=5&player=" + a.id, {}, {{14, 170}, {15, 160}, {16, 155}, {17, 150}, {18, 140}}},
      // At the bottom the page still fills: it reaches further up.
      {"top=0&around=4&player=" + BulkId(1), {}, {{28, 40}, {29, 30}, {30, 20}, {31, 10}}},
      {"top=0&around=5&player=" + nobody.id, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    h.Get("/v1/boards/page/page?" + c.query);
    ASSERT_EQ(h.status, 200) << h.body;
    // Size counts the board's entries, not the rows returned, and leaves out Nobody, who is
    // registered but has no score.
    EXPECT_EQ(h.body.value("size", -1), 31);
    EXPECT_EQ(scores(h.body["top"]), c.top);
    EXPECT_EQ(scores(h.body["around"]), c.around);
  }
  h.Get("/v1/boards/page/page?top=1&player=" + a.id);
  EXPECT_EQ(h.body["top"][0].value("name", ""), "Bulk 30");
  // The player's own entry comes back even when top=1 does not reach it and no around is asked
  // for.
  EXPECT_EQ(h.body["player"].value("rank", -1), 16);
  h.Get("/v1/boards/page/page?top=1&player=" + nobody.id);
  EXPECT_TRUE(h.body["player"].is_null());
}

TEST_P(BoardServer, RefusesBadReportsAndKeepsNothingOfThem) {
  Http h = Client();
  const Player a = h.Register("Ada"), b = h.Register("Bo");
  auto report = [&](const json& body) { return body.dump(); };
  struct Case {
    const char* what;
    std::string path, body;
    int status;
  };
  const std::string scores = "/v1/boards/endless/scores";
  // The statuses follow a pattern: 400 for a request of the wrong form, 401 for a token that does
  // not belong to the id, 422 for a whole number outside 0 to maxScore, and 413 for too large a
  // body. 18446744073709551615 is 2^64 - 1, which fits only an unsigned 64-bit integer, so it
  // counts as the wrong form. %7B is an encoded brace.
  const Case cases[] = {
      {"another player's token", scores, report({{"playerId", a.id}, {"token", b.token}, {"score", 10}}), 401},
      {"no token", scores, report({{"playerId", a.id}, {"score", 10}}), 400},
      {"a token that is not one", scores, report({{"playerId", a.id}, {"token", "x"}, {"score", 10}}), 400},
      {"an unknown player", scores, report({{"playerId", BulkId(3)}, {"token", a.token}, {"score", 10}}), 401},
      {"a negative score", scores, report({{"playerId", a.id}, {"token", a.token}, {"score", -1}}), 422},
      {"above the bound", scores, report({{"playerId", a.id}, {"token", a.token}, {"score", 100001}}), 422},
      {"beyond 64 bits", scores, R"({"playerId":")" + a.id + R"(","token":")" + a.token + R"(","score":18446744073709551615})", 400},
      {"a fraction", scores, report({{"playerId", a.id}, {"token", a.token}, {"score", 10.5}}), 400},
      {"a text score", scores, report({{"playerId", a.id}, {"token", a.token}, {"score", "10"}}), 400},
      {"malformed JSON", scores, R"({"playerId": ")" + a.id + R"(", "score": 10)", 400},
      {"not an object", scores, "[1, 2]", 400},
      {"an oversized body", scores, std::string(board::kMaxBodyBytes + 1, ' '), 413},
      {"a board id with a brace", "/v1/boards/a%7Bb/scores", report({{"playerId", a.id}, {"token", a.token}, {"score", 10}}), 400},
      {"a name with a control character", "/v1/players", report({{"name", "A\tB"}}), 400},
      {"a name that is too long", "/v1/players", report({{"name", std::string(board::kMaxNameBytes + 1, 'n')}}), 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.Post(c.path, c.body);
    EXPECT_EQ(h.status, c.status) << h.body;
    // is_object() has to come first, since looking up a key in any other non-null JSON value
    // throws.
    EXPECT_TRUE(h.body.is_object() && h.body["error"].is_string()) << "every refusal says why: " << h.body;
  }
  h.Get("/v1/boards/endless/players/" + a.id);
  EXPECT_TRUE(h.body["entry"].is_null()) << h.body;
  // Asks the store itself, so an entry left under Bo or the unknown id would show too.
  EXPECT_EQ(store_->Size("endless"), 0);
}

TEST_P(BoardServer, KeepsOnlyAHashOfTheToken) {
  Http h = Client();
  const Player a = h.Register("Ada"), b = h.Register("Bo");
  EXPECT_TRUE(board::IsToken(a.token)) << a.token;
  EXPECT_NE(a.token, b.token);
  const auto kept = store_->FindPlayer(a.id);
  // Stops here when there is no record, since the next lines dereference it.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->tokenHash, board::HashToken(a.token));
  EXPECT_EQ(kept->tokenHash.find(a.token), std::string::npos);
}

TEST_P(BoardServer, LimitsReportsPerPlayerAndRequestsPerAddress) {
  board::ServiceSettings s = Unlimited();
  // Three reports may come at once, then one a minute, so the fourth, sent straight after, is
  // refused.
  s.reportsPerMinute = 1, s.reportBurst = 3;
  // Has to come before Client(), which would otherwise start the server with Unlimited().
  Server(s);
  Http h = Client();
  const Player a = h.Register("Ada"), b = h.Register("Bo");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(h.Report(a, i).status, 200);
  EXPECT_EQ(h.Report(a, 4).status, 429) << "Ada's fourth report in a burst of three";
  EXPECT_EQ(h.Report(b, 4).status, 200) << "Bo has reports of his own";
  // Wrong tokens do not use up Ada's reports.
  server_.reset();
  // A new server on the same store: Ada and her token are still known, but her used-up reports are
  // not.
  server_.emplace(*store_, s);
  Http fresh = Client();
  // Five are more than the burst of three, so if refused reports counted, Ada's own report below
  // would get 429.
  for (int i = 0; i < 5; ++i) fresh.Report(Player{a.id, b.token, ""}, 1);
  EXPECT_EQ(fresh.Report(a, 10).status, 200);

  board::ServiceSettings perAddress = Unlimited();
  perAddress.requestsPerMinute = 1, perAddress.requestBurst = 5;
  server_.reset();
  server_.emplace(*store_, perAddress);
  Http limited = Client();
  // No player is registered here, because that request would use up one of the five. The sixth,
  // right after them, is refused.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(limited.Get("/v1/boards/endless/page?top=1").status, 200);
  limited.Get("/v1/boards/endless/page?top=1");
  EXPECT_EQ(limited.status, 429);
  EXPECT_TRUE(limited.body["error"].is_string());
}

// Runs each BoardServer test once per engine. The parameter also becomes the end of the test's
// name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Storage, BoardServer, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return std::string(info.param); });

// Redis killed under a running server: requests fail with 503 at once, and work again once it is back,
// without a restart of the server.
TEST(BoardServerRedis, SurvivesRedisGoingAwayAndComingBack) {
  if (!RedisProcess::Installed()) GTEST_SKIP() << RedisProcess::kMissing;
  RedisProcess redis;
  ASSERT_TRUE(redis.Start());
  auto store = board::OpenRedisStore("127.0.0.1", redis.port(), "test");
  board::ServiceSettings s;
  s.reportsPerMinute = 0, s.requestsPerMinute = 0;
  BoardServerRunner server(*store, s);
  Http h{server.Client()};
  const Player a = h.Register("Ada");
  ASSERT_EQ(h.Report(a, 50).status, 200);

  // Kill waits for the process to end, so Redis is gone before the next request is sent.
  redis.Kill();
  h.Report(a, 60);
  EXPECT_EQ(h.status, 503) << h.body;
  EXPECT_TRUE(h.body["error"].is_string());
  h.Post("/v1/players", "{}");
  EXPECT_EQ(h.status, 503);
  h.Get("/v1/boards/endless/page?top=3");
  EXPECT_EQ(h.status, 503);

  // The port was chosen when the RedisProcess was made and is used again, so the address the store
  // was opened with still holds.
  ASSERT_TRUE(redis.Start()) << "redis-server did not come back on its port";
  // This Redis keeps nothing on disk, so the board starts empty again; the server serves it at once.
  const Player b = h.Register("Bo");
  // Neither the server nor its store was recreated, so this passes only if the store finds its way
  // back to Redis by itself. Bo is new because Ada's record went with the old process.
  EXPECT_EQ(h.Report(b, 70).status, 200) << h.body;
  h.Get("/v1/boards/endless/page?top=3");
  EXPECT_EQ(h.status, 200);
  EXPECT_EQ(h.body.value("size", -1), 1);
}

TEST(BoardToken, Sha256MatchesKnownDigests) {
  auto hex = [](const board::Digest& d) {
    std::string s;
    char b[3];
    // b holds two digits and the terminator. The comma runs snprintf before the append, so each
    // byte is formatted and then added.
    for (auto v : d) std::snprintf(b, sizeof b, "%02x", v), s += b;
    return s;
  };
  // Lengths around the padding boundary: one block, and the 56-byte message that needs a second.
  EXPECT_EQ(hex(board::Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(board::Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(board::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // 1000 bytes are 15 whole blocks of 64 and 40 more, so this checks the state carried from block
  // to block.
  EXPECT_EQ(hex(board::Sha256(std::string(1000, 'a'))),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(BoardProtocol, NamesAreShortPrintableUtf8) {
  // A name may have a space inside but not at either end, and its length limit counts bytes, not
  // characters: 北 takes three.
  const std::pair<std::string, bool> cases[] = {
      {"Ada", true},
      {"Zoë 北", true},
      {std::string(board::kMaxNameBytes, 'n'), true},
      {"", false},
      {" Ada", false},
      {"Ada ", false},
      {"A\x7f", false},
      {"\xc3", false},           // cut short
      {"\xc0\xaf", false},       // overlong
      {"\xe5\x8c", false},       // cut short
      {"ab\xe5\x8c\x97", true},  // ends exactly on a whole character
  };
  for (const auto& [name, ok] : cases) {
    std::string bytes;
    // Shows the name as decimal byte values, since a broken UTF-8 sequence would not print
    // readably.
    for (unsigned char ch : name) bytes += std::to_string(ch) + " ";
    EXPECT_EQ(board::IsPlayerName(name), ok) << "bytes " << bytes;
  }
}

}  // namespace

namespace {
// A second server on a port in use must fail to start rather than quietly share the port's requests.
TEST(BoardHttp, ASecondServerCannotTakeAPortInUse) {
  ScratchDir dir("board-port");
  auto store = board::OpenSqliteStore((dir.path() / "board.sqlite").string());
  board::BoardService service(*store, board::ServiceSettings{});
  // Both share one service, so the port is the only thing they can clash over. Neither listens:
  // binding alone has to claim the port.
  board::HttpServer first(service, 1), second(service, 1);
  const int port = first.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  EXPECT_EQ(second.Bind("127.0.0.1", port), -1);
}
}  // namespace
