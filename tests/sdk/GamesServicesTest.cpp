/*
 * Tests the local leaderboard from its file up to its screen. A request goes to the service's
 * worker, which posts the answer to the main thread queue, so the tests wait for the worker first
 * and drain the queue after. Activate and then a successful Authenticate must come before scores
 * are read or kept. The screen tests hand in rows directly or through the service, step whole
 * frames, and read the texts found by path under the screen's root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "sdk/BoardFile.h"
#include "sdk/LeaderboardScreen.h"
#include "sdk/LocalGamesServices.h"

namespace fs = std::filesystem;
using sdk::LocalGamesServices;
using sdk::ScoreData;
using sdk::ScoreStart;

namespace {
// The same key stands in the JSON that the tests below write by hand, so the service finds those
// rows.
constexpr const char* kBoard = "board-id";

// The folder is made here because some tests write board.json into it before a service exists.
fs::path FreshDir(const char* name) {
  fs::path d = fs::temp_directory_path() / (std::string("leapling-board-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

class LocalServiceTest : public ::testing::Test {
 public:
  // The queue is shared by the whole process. Clearing it first lets Drain count only this test's
  // answers; clearing it afterwards keeps a callback that refers to dead locals from running
  // later.
  void SetUp() override { eng::MainThreadQueue::Clear(); }
  void TearDown() override { eng::MainThreadQueue::Clear(); }

  static LocalGamesServices::Options Opts(const fs::path& dir, bool rivals = true) {
    LocalGamesServices::Options o;
    o.folder = dir.string();
    o.delay = std::chrono::milliseconds(1);
    o.seedRivals = rivals;
    return o;
  }
  // Waits for the worker, then runs its answers as a frame would.
  static void Answers(LocalGamesServices& s) {
    // Draining first could find the queue still empty and leave the answer unrun.
    s.WaitIdle();
    eng::MainThreadQueue::Drain();
  }
  static bool SignIn(LocalGamesServices& s) {
    // No answer and a refusal both come back as false here; a test that must tell them apart keeps
    // its own optional.
    std::optional<bool> ok;
    s.Activate();
    s.Authenticate([&](bool v) { ok = v; });
    Answers(s);
    return ok.value_or(false);
  }
  static ScoreData Load(LocalGamesServices& s, ScoreStart start, int rows) {
    ScoreData out;
    // The answer is copied out, since the reference need not outlive the callback.
    s.LoadScores(kBoard, start, rows, [&](const ScoreData& d) { out = d; });
    Answers(s);
    return out;
  }
  static bool Report(LocalGamesServices& s, std::int64_t score) {
    std::optional<bool> ok;
    s.ReportScore(score, kBoard, [&](bool v) { ok = v; });
    Answers(s);
    return ok.value_or(false);
  }
};
}  // namespace

TEST_F(LocalServiceTest, AnswersComeOnlyThroughTheMainThreadQueueAndScoresOutliveTheService) {
  const fs::path dir = FreshDir("roundtrip");
  {
    LocalGamesServices s(Opts(dir));
    std::optional<bool> signedIn;
    s.Activate();
    s.Authenticate([&](bool v) { signedIn = v; });
    s.WaitIdle();
    EXPECT_FALSE(signedIn) << "the worker posts; only the main thread runs the answer";
    EXPECT_EQ(eng::MainThreadQueue::Drain(), 1);
    EXPECT_EQ(signedIn, true);

    // A fresh service has rivals but no entry of the player.
    ScoreData own = Load(s, ScoreStart::PlayerCentered, 1);
    // Having no row of the player is a valid answer with no rows, not a failed load.
    EXPECT_TRUE(own.valid);
    EXPECT_FALSE(own.playerScore);
    EXPECT_TRUE(own.scores.empty());
    EXPECT_TRUE(Report(s, 5'000'000'000LL)) << "scores are 64-bit";
    EXPECT_TRUE(Report(s, 100)) << "a lower score is accepted and the best kept";
  }
  // The first service is gone with its block, so what this one reads can only come from the
  // folder.
  LocalGamesServices again(Opts(dir));
  ASSERT_TRUE(SignIn(again));
  ScoreData own = Load(again, ScoreStart::PlayerCentered, 1);
  ASSERT_TRUE(own.playerScore);
  // 5,000,000,000 does not fit in 32 bits, so a narrowed score would come back different; the
  // value also shows that the later report of 100 did not replace it.
  EXPECT_EQ(own.playerScore->value, 5'000'000'000LL);
  EXPECT_EQ(own.playerScore->rank, 1);
  ScoreData top = Load(again, ScoreStart::TopScores, LocalGamesServices::kScreenRows);
  ASSERT_EQ(top.scores.size(), 10u);
  EXPECT_EQ(top.scores[0].playerName, "You");
  EXPECT_GE(top.scores[1].value, top.scores[2].value);
  EXPECT_FALSE(fs::exists(dir / "board.json.tmp"));
}

TEST_F(LocalServiceTest, NothingIsReadOrKeptBeforeActivationAndSignIn) {
  const fs::path dir = FreshDir("nosignin");
  LocalGamesServices s(Opts(dir));
  EXPECT_FALSE(Load(s, ScoreStart::PlayerCentered, 1).valid);
  EXPECT_FALSE(Report(s, 50));
  // Load and Report above give the same result for a refusal as for no answer at all; this
  // optional proves that false was really answered.
  std::optional<bool> ok;
  s.Authenticate([&](bool v) { ok = v; });  // not activated
  Answers(s);
  EXPECT_EQ(ok, false);
  EXPECT_FALSE(fs::exists(dir / "board.json"));

  LocalGamesServices::Options failing = Opts(dir);
  failing.signInSucceeds = false;
  // SignIn activates the service first, so this refusal comes from the option alone.
  LocalGamesServices refused(failing);
  EXPECT_FALSE(SignIn(refused));
}

TEST_F(LocalServiceTest, ADamagedBoardFileIsSetAsideAndTheBoardStartsEmpty) {
  // Each text breaks at a different depth: JSON cut short, a version other than 1, a row without
  // its score, a score of the wrong type. One bad row is enough to set the whole file aside.
  const std::pair<const char*, const char*> cases[] = {
      {"not JSON", "{\"version\": 1, \"boards\": {"},
      {"another version", "{\"version\": 7, \"boards\": {}}"},
      {"a row without a score", "{\"version\": 1, \"boards\": {\"board-id\": [{\"id\": \"local\", \"name\": \"You\"}]}}"},
      {"a score that is text", "{\"version\": 1, \"boards\": {\"board-id\": [{\"id\": \"a\", \"name\": \"A\", \"score\": \"9\"}]}}"},
  };
  for (auto [what, text] : cases) {
    SCOPED_TRACE(what);
    const fs::path dir = FreshDir("damaged");
    std::ofstream(dir / "board.json") << text;
    // Starts before the service is made, so the line is caught whether the file is read on
    // construction or at sign-in.
    eng::LogCapture log;
    LocalGamesServices s(Opts(dir));
    ASSERT_TRUE(SignIn(s));
    EXPECT_TRUE(log.Contains("moved it aside as")) << "a line says where the old board went";
    // The name goes on after the dash with a part the test does not know, so the file is found by
    // its prefix: rfind with position 0 matches only at the start.
    int asideCount = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("board.json.damaged-", 0) == 0) {
        ++asideCount;
        std::ifstream in(e.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "kept as it was";
      }
    EXPECT_EQ(asideCount, 1);
    ScoreData top = Load(s, ScoreStart::TopScores, 10);
    EXPECT_TRUE(top.valid);
    EXPECT_TRUE(top.scores.empty()) << "empty: no rivals made up over a lost board";
    EXPECT_TRUE(Report(s, 120));
    EXPECT_EQ(Load(s, ScoreStart::PlayerCentered, 1).playerScore->value, 120);
  }
}

TEST_F(LocalServiceTest, TheBoardFilesTextIsWhatLoadReadsAndSaveWrites) {
  const fs::path dir = FreshDir("text");
  const std::string path = (dir / "board.json").string();
  // The rows stand in rising order, 3 then 9, so finding c first below shows that they were
  // sorted. Board e is an empty list, which must load too.
  std::ofstream(path) << R"({"version": 1, "boards": {"b": [{"id": "a", "name": "A", "score": 3},
                             {"id": "c", "name": "C", "score": 9}], "e": []}})";
  sdk::BoardFile file;
  ASSERT_EQ(file.Load(path), sdk::BoardFile::LoadResult::Loaded);
  ASSERT_TRUE(file.Save());
  std::ifstream in(path);
  const std::string saved(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(file.ToText(), saved);
  sdk::BoardFile again;
  // The result is the reason for a refusal, as for board x below; a good text gives none.
  EXPECT_EQ(again.FromText(saved), "");
  EXPECT_EQ(again.Rows("b")[0].playerId, "c") << "best score first";
  // Board b is sound and comes before x, so a reader that filled its boards as it went would still
  // hold b after the refusal.
  EXPECT_EQ(again.FromText(R"({"version": 1, "boards": {"b": [], "x": 3}})"), "has a board \"x\" that is not a list");
  EXPECT_FALSE(again.Has("b")) << "a refused text leaves no boards, not half of them";
}

TEST_F(LocalServiceTest, PlayerCentredLoadStartsAtThePlayersRow) {
  const fs::path dir = FreshDir("centred");
  // Ranks follow from the scores: 300, 200, 150 and 100 put the player third, and the report of
  // 250 below passes the 200 and gives rank 2.
  std::ofstream(dir / "board.json") << R"({"version": 1, "boards": {"board-id": [
      {"id": "a", "name": "A", "score": 300}, {"id": "b", "name": "B", "score": 200},
      {"id": "local", "name": "You", "score": 150}, {"id": "c", "name": "C", "score": 100}]}})";
  LocalGamesServices s(Opts(dir));
  ASSERT_TRUE(SignIn(s));
  ScoreData one = Load(s, ScoreStart::PlayerCentered, 1);
  ASSERT_EQ(one.scores.size(), 1u);
  EXPECT_EQ(one.scores[0].playerId, "local");
  EXPECT_EQ(one.scores[0].rank, 3);
  EXPECT_EQ(one.playerScore->value, 150);
  EXPECT_TRUE(Report(s, 250));
  EXPECT_EQ(Load(s, ScoreStart::PlayerCentered, 1).playerScore->rank, 2);
  // 200 is below the 250 just kept: the report is still answered with true, though the board does
  // not change.
  EXPECT_TRUE(Report(s, 200));
  EXPECT_EQ(Load(s, ScoreStart::PlayerCentered, 1).playerScore->value, 250) << "the best score stays";
}

// The board screen, headless: rows filled from an answer, closed by its button and by back.
class BoardScreenTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
    eng::Screen::SetSize(540, 960);
    eng::Input::Reset();
    eng::UiSystem::Install(false);
    // Must come after DestroyAll, which would take this object away with the rest.
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    eng::UiSystem::Uninstall();
    eng::Input::Reset();
  }
  // Input is sampled before the world runs, so a key injected beforehand is seen in this very
  // frame.
  static void Frame() {
    eng::Input::Sample();
    eng::World::Get().RunFrame(0.02f);
  }
  // Needs an open screen and a Text on the object found. A path that leads nowhere gives a marker
  // text, so the comparison fails with a readable message.
  static std::string TextAt(const char* path) {
    eng::Transform* t = sdk::LeaderboardScreen::Root()->transform().Find(path);
    if (!t) return std::string("<missing>");
    return t->gameObject()->GetComponent<eng::Text>()->text();
  }
  // A row under a hidden parent counts as not shown. A missing path gives false as well, so a
  // false result alone does not tell hidden from absent.
  static bool ShownAt(const char* path) {
    eng::Transform* t = sdk::LeaderboardScreen::Root()->transform().Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
};

TEST_F(BoardScreenTest, ShowsTheTopRowsAndTheOwnRankAndClosesByButtonAndBack) {
  // Open returns the number of this showing, and Fill takes rows only under that number, so a late
  // answer cannot fill a screen opened after it was asked for.
  const int showing = sdk::LeaderboardScreen::Open();
  Frame();
  EXPECT_TRUE(sdk::LeaderboardScreen::IsOpen());
  EXPECT_TRUE(ShownAt("Card/Status"));
  EXPECT_FALSE(ShownAt("Card/Row0"));

  ScoreData d;
  d.valid = true;
  // Twelve rows for a screen of ten: scores fall from 12000 to 1000 and ranks run from 1 to 12, so
  // Row9 holds rank 10.
  for (int i = 0; i < 12; ++i) {
    std::string name(1, 'P');
    name += std::to_string(i);
    d.scores.push_back({name, name, 12000 - i * 1000, i + 1});
  }
  // Rank 14 lies outside the twelve rows, so OwnRow has to be filled from playerScore and not from
  // a match in the list.
  d.playerScore = sdk::BoardScore{"local", "You", 1234, 14};
  sdk::LeaderboardScreen::Fill(showing - 1, d);  // an earlier showing's answer
  EXPECT_FALSE(ShownAt("Card/Row0"));
  sdk::LeaderboardScreen::Fill(showing, d);
  Frame();
  EXPECT_TRUE(ShownAt("Card/Row9"));
  EXPECT_EQ(TextAt("Card/Row0/Name"), "P0");
  EXPECT_EQ(TextAt("Card/Row0/Score"), "12,000");
  EXPECT_EQ(TextAt("Card/Row9/Badge/Rank"), "10");
  EXPECT_EQ(TextAt("Card/OwnRow/Badge/Rank"), "14");
  EXPECT_EQ(TextAt("Card/OwnRow/Score"), "1,234");
  EXPECT_FALSE(ShownAt("Card/Status"));

  sdk::LeaderboardScreen::Root()->transform().Find("Card/Close")->gameObject()->GetComponent<eng::Button>()->Click();
  EXPECT_FALSE(sdk::LeaderboardScreen::IsOpen());

  sdk::LeaderboardScreen::Open();
  Frame();
  ASSERT_TRUE(sdk::LeaderboardScreen::IsOpen());
  // Press and release each get a frame of their own, because input is sampled once per frame and
  // the press must be seen before it ends.
  eng::Input::InjectKey(eng::Key::Escape, true);
  Frame();
  eng::Input::InjectKey(eng::Key::Escape, false);
  Frame();
  EXPECT_FALSE(sdk::LeaderboardScreen::IsOpen());
}

TEST_F(BoardScreenTest, TheServiceOpensTheScreenAtOnceAndFillsItWhenItsAnswerArrives) {
  const fs::path dir = FreshDir("screen");
  LocalGamesServices::Options o;
  o.folder = dir.string();
  o.delay = std::chrono::milliseconds(1);
  LocalGamesServices s(o);
  // The screen opens even with nobody signed in, and its status line gives the reason in place of
  // rows.
  s.ShowLeaderboard(kBoard);  // before sign-in
  s.WaitIdle();
  Frame();
  EXPECT_EQ(TextAt("Card/Status"), "Sign in to see the leaderboard");
  sdk::LeaderboardScreen::Close();

  s.Activate();
  // The three requests go out without waiting for answers, yet the board shown must already hold
  // the 600, so they have to take effect in this order. The empty callbacks mean that nobody
  // listens for the first two answers.
  s.Authenticate({});
  s.ReportScore(600, kBoard, {});  // between the fourth and the fifth rival
  s.ShowLeaderboard(kBoard);
  EXPECT_TRUE(sdk::LeaderboardScreen::IsOpen());
  // Checked before any wait, while the answer is still to come; the escaped bytes are the UTF-8
  // ellipsis.
  EXPECT_EQ(TextAt("Card/Status"), "Loading\xE2\x80\xA6");
  s.WaitIdle();
  // There is no Drain in this test: the rows must be in place after an ordinary frame.
  Frame();
  EXPECT_FALSE(ShownAt("Card/Status"));
  // Rows count from 0 and ranks from 1, so fifth place is Row4 with badge 5. Changing the rivals'
  // scores would move it.
  EXPECT_EQ(TextAt("Card/Row4/Name"), "You");
  EXPECT_EQ(TextAt("Card/OwnRow/Badge/Rank"), "5");
  EXPECT_EQ(TextAt("Card/OwnRow/Score"), "600");
}
