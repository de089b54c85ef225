/*
 * Checks when LeaderBoard signs in, uploads a score or opens the board, using a fake service that
 * records requests. The fake answers when a test calls one of its Answer methods, so each test can
 * look at the state between request and reply. Both registered scenes create a LeaderBoard on
 * loading, and the static isLogged carries the sign-in from one scene to the next.
 */
#include <optional>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/progression/LeaderBoard.h"
#include "game/ui/Tips.h"
#include "sdk/FakeGamesServices.h"
#include "tests/game/core/GameFixture.h"

namespace {
class LeaderBoardTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    LeaderBoard::isLogged = false;
    // Set before any scene is loaded, so a board finds the fake when it starts.
    sdk::GamesServices::SetClient(&service);
    auto withBoard = [] { eng::GameObject::Create("LeaderBoard")->AddComponent<LeaderBoard>(); };
    eng::SceneManager::Register("EndlessModel", 1, withBoard);
    eng::SceneManager::Register("Sci-Fi City", 2, withBoard);
  }
  void TearDown() override {
    // The fake is a member of this fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    sdk::GamesServices::SetClient(nullptr);
    LeaderBoard::isLogged = false;
    GameTest::TearDown();
  }
  void Load(const char* scene) {
    eng::SceneManager::LoadSceneNow(scene);
    Frames(1);
  }
  sdk::FakeGamesServices service;
};
}  // namespace

TEST_F(LeaderBoardTest, SignsInOnlyInTheEndlessSceneUntilASignInSucceeds) {
  Load("Sci-Fi City");
  EXPECT_TRUE(service.debugLog);
  EXPECT_EQ(service.activations, 0);
  EXPECT_TRUE(service.signIns.empty());

  Load("EndlessModel");
  EXPECT_EQ(service.activations, 1);
  ASSERT_EQ(service.signIns.size(), 1u);
  // A refusal leaves isLogged false, and that is what lets the next load of the endless scene ask
  // again.
  service.AnswerSignIn(false);
  EXPECT_FALSE(LeaderBoard::isLogged);

  Load("EndlessModel");  // a failed sign-in is tried again
  ASSERT_EQ(service.signIns.size(), 2u);
  service.AnswerSignIn(true);
  EXPECT_TRUE(LeaderBoard::isLogged);

  Load("EndlessModel");
  Load("Sci-Fi City");
  EXPECT_EQ(service.signIns.size(), 2u) << "signed in for the rest of the process";
  EXPECT_TRUE(LeaderBoard::isLogged);
}

TEST_F(LeaderBoardTest, ARunScoreIsUploadedOnlyWhenItBeatsTheBoard) {
  struct Case {
    const char* what;
    sdk::ScoreData answer;
    // Empty means that no upload may follow. The run score is 120, so a board at 100 or without an
    // entry gets 120, while an equal 120 is not sent again.
    std::optional<std::int64_t> uploaded;
  };
  sdk::ScoreData invalid;
  const Case cases[] = {
      {"board 150", sdk::FakeGamesServices::Own(150), std::nullopt},
      {"board 120", sdk::FakeGamesServices::Own(120), std::nullopt},
      {"board 100", sdk::FakeGamesServices::Own(100), 120},
      {"no entry", sdk::FakeGamesServices::NoEntry(), 120},
      {"invalid data", invalid, std::nullopt},
  };
  LeaderBoard::isLogged = true;
  Load("Sci-Fi City");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t reportsBefore = service.reports.size();
    eng::LogCapture log;
    // This first asks for the player's current entry; whether to upload is decided when
    // AnswerScores delivers it.
    LeaderBoard::Instance()->reportScore(120, LeaderBoard::leaderboard_best_score);
    // Each case adds one load, so the third case expects three. The subtraction needs `c` to be a
    // reference into the array; a copy would have an unrelated address.
    ASSERT_EQ(service.loads.size(), size_t(&c - cases) + 1);
    const auto& load = service.loads.back();
    EXPECT_EQ(load.boardId, LeaderBoard::leaderboard_best_score);
    EXPECT_EQ(load.start, sdk::ScoreStart::PlayerCentered);
    EXPECT_EQ(load.rows, 1);
    service.AnswerScores(c.answer);
    if (c.uploaded) {
      ASSERT_EQ(service.reports.size(), reportsBefore + 1);
      EXPECT_EQ(service.reports.back().score, *c.uploaded);
      EXPECT_EQ(service.reports.back().boardId, LeaderBoard::leaderboard_best_score);
      service.AnswerReport(false);
      EXPECT_TRUE(log.Contains("failed")) << "a failed upload is only logged";
    } else {
      EXPECT_EQ(service.reports.size(), reportsBefore);
    }
    if (!c.answer.valid) {
      EXPECT_TRUE(log.Contains("upload failed"));
    }
  }
}

TEST_F(LeaderBoardTest, BeforeSignInNothingIsReportedAndTheButtonShowsATip) {
  Load("Sci-Fi City");
  auto* layer = eng::GameObject::Create("Tips");
  auto* tips = layer->AddComponent<Tips>();
  auto* text = eng::GameObject::Create("Free", &layer->transform())->AddComponent<eng::Text>();
  // Starts inactive, so finding it active later shows that the tip was displayed through it.
  text->gameObject()->SetActive(false);
  tips->NoramlTIps = text;

  eng::LogCapture log;
  LeaderBoard::Instance()->reportScore(120, LeaderBoard::leaderboard_best_score);
  EXPECT_TRUE(service.loads.empty()) << "nothing is queued for later";
  EXPECT_TRUE(log.Contains("not signed in"));

  LeaderBoard::Instance()->showLeaderboard();
  EXPECT_TRUE(service.shown.empty());
  EXPECT_TRUE(text->gameObject()->activeSelf());
  EXPECT_EQ(text->text(), "Play Rank Battle First");

  // Set directly, without a sign-in, to show that the button depends on this flag alone to choose
  // between tip and board.
  LeaderBoard::isLogged = true;
  LeaderBoard::Instance()->showLeaderboard();
  ASSERT_EQ(service.shown.size(), 1u);
  EXPECT_EQ(service.shown[0], LeaderBoard::leaderboard_best_score);
}
