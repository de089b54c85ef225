/*
 * Drives the platform generator by calling GameController::ChangeDir directly, so no player or
 * physical landing is involved. SetUp builds the start platform before the run that refers to it,
 * then runs one frame. After that, FirstLanding sets the progress and the creation flag and
 * triggers one placement. The tests read the outcome from the controller's current platform,
 * RecordGameInfo::NextGroundPos and the logged events.
 */
#include <cmath>
#include <set>

#include "GameplayFixture.h"

using eng::Vector3;

class Generator : public GameplayTest {
 public:
  eng::GameObject* start = nullptr;
  void SetUp() override {
    GameplayTest::SetUp();
    RegisterPlatformTemplates();
    start = MakePlatform({0, 0, 0}, "Start");
    MakeRun(start, 4);
    Frame();  // Start: the chain begins at the start platform
  }
  // A first landing's HitGround at a given progress.
  void FirstLanding(int progress) {
    // The flag is set on each call because ChangeDir with it false places nothing and raises
    // nothing.
    gm->GroundNumber = progress;
    RecordGameInfo::isCanCreate = true;
    gc->ChangeDir();
  }
};

TEST_F(Generator, PlacesAheadOrLeftAtDrawnDistancesAlongItsOwnAxes) {
  // A turned generator: "ahead" and "left" are its own axes, not the world's.
  gc->transform().SetEulerAngles({0, 30, 0});
  const Vector3 fwd = gc->transform().forward(), left = -gc->transform().right();
  const int draws = 600;
  int ahead = 0;
  Vector3 prev = start->transform().position();
  for (int i = 0; i < draws; ++i) {
    // The modulo keeps progress at 0 to 99, where an ordinary platform becomes the current one; at
    // 100 the current platform would stay the old one and the step could not be measured.
    FirstLanding(i % 100);
    const Vector3 placed = gc->_currentGroundPos->transform().position();
    ASSERT_NEAR(placed.y - prev.y, 4.0f, 1e-4f) << "placed raised by Hight, before the drop";
    EXPECT_NEAR(RecordGameInfo::NextGroundPos.x, placed.x, 1e-5f);
    Vector3 step = placed - prev;
    // The height is dropped because the platform is still raised by 4, which would stretch a 6.25
    // step to about 7.42.
    step.y = 0;
    const float dist = glm::length(step);
    EXPECT_GE(dist, 6.25f - 1e-4f);
    EXPECT_LE(dist, 8.75f + 1e-4f);
    const Vector3 dir = step / dist;
    // A dot product above 0.9999 allows under one degree of error, so a step along the world's
    // axes, 30 degrees off, matches neither direction.
    const bool isAhead = glm::dot(dir, fwd) > 0.9999f, isLeft = glm::dot(dir, left) > 0.9999f;
    ASSERT_TRUE(isAhead || isLeft) << "draw " << i << ": neither ahead nor left";
    EXPECT_EQ(isAhead, gc->_nextDicetion);
    ahead += isAhead;
    Frames(16);  // the 0.3 s drop ends, so the next one starts from the platform's final place
    prev = gc->_currentGroundPos->transform().position();
    EXPECT_NEAR(prev.y, 0, 1e-4f) << "the drop lands on the level";
  }
  // With 600 draws the tolerance accepts 364 to 436 steps ahead, about three standard deviations;
  // the fixture's fixed seed makes the count repeatable.
  EXPECT_NEAR(double(ahead) / draws, 2.0 / 3.0, 0.06);
}

TEST_F(Generator, ProgressDecidesOrdinaryWinOrNothing) {
  EventLog log({AllEventName::Created, AllEventName::ChangePlaneColor});
  struct Case {
    int progress;
    const char* expected;  // name of the new platform, or "" for none
  };
  // The order matters: 100 is measured from the platform that 99 placed, and 101 and 150 must
  // leave the position recorded by 100 untouched.
  for (Case c : {Case{99, "Ground/Normal"}, Case{100, "Ground/WinGround"}, Case{101, ""}, Case{150, ""}}) {
    SCOPED_TRACE(c.progress);
    Frames(16);
    log.seen.clear();
    eng::GameObject* before = gc->_currentGroundPos.Get();
    const Vector3 prevNext = RecordGameInfo::NextGroundPos;
    FirstLanding(c.progress);
    EXPECT_EQ(log.Count(AllEventName::Created), 1) << "Created is raised whatever was placed";
    if (std::string(c.expected) == "Ground/Normal") {
      EXPECT_NE(gc->_currentGroundPos.Get(), before);
      EXPECT_EQ(gc->_currentGroundPos->name(), c.expected);
    } else if (std::string(c.expected) == "Ground/WinGround") {
      EXPECT_EQ(gc->_currentGroundPos.Get(), before) << "the win platform does not become the current one";
      Vector3 d = RecordGameInfo::NextGroundPos - before->transform().position();
      d.y = 0;
      const float dist = glm::length(d);
      EXPECT_TRUE(std::fabs(dist - 5.0f) < 1e-4f || std::fabs(dist - 7.5f) < 1e-4f) << dist;
    } else {
      EXPECT_EQ(gc->_currentGroundPos.Get(), before);
      EXPECT_EQ(RecordGameInfo::NextGroundPos, prevNext);
    }
  }
  // Win distances: both values occur.
  std::set<float> seen;
  // The win platform never becomes the current one, so each pass measures from the same place.
  for (int i = 0; i < 40; ++i) {
    FirstLanding(100);
    Vector3 d = RecordGameInfo::NextGroundPos - gc->_currentGroundPos->transform().position();
    d.y = 0;
    // Rounding to a tenth merges float noise, so 7.4999995 and 7.5 count as one value in the set.
    seen.insert(std::round(glm::length(d) * 10) / 10);
  }
  EXPECT_EQ(seen, (std::set<float>{5.0f, 7.5f}));
}

TEST_F(Generator, RepeatedContactCreatesNothingAndColourStepsFollowCreated) {
  EventLog log({AllEventName::Created, AllEventName::ChangePlaneColor});
  RecordGameInfo::isCanCreate = false;
  eng::GameObject* before = gc->_currentGroundPos.Get();
  gc->ChangeDir();
  EXPECT_TRUE(log.seen.empty());
  EXPECT_EQ(gc->_currentGroundPos.Get(), before);

  const std::set<int> colour = {10, 30, 50, 70, 80, 90};
  for (int n = 0; n <= 100; ++n) {
    log.seen.clear();
    FirstLanding(n);
    // Comparing the whole list also checks the order and that nothing is raised twice.
    if (colour.count(n))
      EXPECT_EQ(log.seen, (std::vector<std::string>{"Created", "ChangePlaneColor"})) << n;
    else
      EXPECT_EQ(log.seen, (std::vector<std::string>{"Created"})) << n;
  }
}

TEST_F(Generator, PlatformsTakeTheirKindFromThePlan) {
  // The plan is keyed by progress; 4 is left out, so that platform must fall back to COIN with
  // both children inactive.
  RandomReward::RewardDic = {{2, Types::RewardType::TOOL}, {3, Types::RewardType::OLLDRUM}};
  struct Case {
    int progress;
    Types::RewardType kind;
    bool oll, tool;
  };
  for (Case c : {Case{2, Types::RewardType::TOOL, false, true}, Case{3, Types::RewardType::OLLDRUM, true, false},
                 Case{4, Types::RewardType::COIN, false, false}}) {
    FirstLanding(c.progress);
    auto* g = gc->_currentGroundPos->GetComponent<GroundControl>();
    EXPECT_EQ(g->_rewardType, c.kind) << c.progress;
    EXPECT_EQ(g->Oll->activeSelf(), c.oll) << c.progress;
    EXPECT_EQ(g->Tool->activeSelf(), c.tool) << c.progress;
    EXPECT_TRUE(g->_canCreateGround && !g->_isRewarded && !g->_isPushObject);
  }
}

TEST_F(Generator, ContinuedRunStartsFromCarriedProgress) {
  for (int carried : {0, 40}) {
    // Clean destroys the run made in SetUp, and the progress must be set before MakeRun, where the
    // new manager wakes and picks it up.
    Clean();
    ContinueGame::GroundNumber = carried;
    MakeRun();
    EXPECT_EQ(gm->GroundNumber, carried);
    EXPECT_EQ(gm->PlayerComboCount, 0);
  }
  // Clean does not touch the carried progress, so without this the 40 would outlive the test.
  ContinueGame::ClearTemp();
}
