/*
 * Checks the random placement of tools and oil drums over the platforms of a run. Creating a
 * RandomReward component draws the counts and fills the static RewardDic, which GetRewardType then
 * reads. The second test makes 3000 plans and rebuilds each one from its trace lines, so the log
 * texts matched here are part of what is tested. It compares those lines with the count fields and
 * the map, then checks the drawn counts against their odds.
 */
#include <map>
#include <regex>
#include <set>

#include "GameplayFixture.h"

using RT = Types::RewardType;

class RewardPlan : public GameplayTest {};

TEST_F(RewardPlan, WithoutAPlanAndOutsideItEveryPlatformIsCoin) {
  // The platform and plan lines are the run's record: they show at the default level.
  eng::Log::SetLevel(eng::LogLevel::Info);
  eng::Log::SetStderr(false);
  eng::LogCapture logs;
  for (int n : {-5, 0, 1, 50, 99, 100, 250}) EXPECT_EQ(RandomReward::GetRewardType(n), RT::COIN) << n;
  EXPECT_EQ(logs.Lines().size(), 7u) << "one trace line per query";
  EXPECT_TRUE(logs.Contains("50号平台"));

  logs.Clear();
  eng::GameObject::Create("Plan")->AddComponent<RandomReward>();
  EXPECT_TRUE(logs.Contains("个位置奖励替换为螺母")) << "the plan's placements";
  EXPECT_TRUE(logs.Contains("个位置奖励替换为汽油"));
  for (int n : {-5, 0, 100, 101, 250}) EXPECT_EQ(RandomReward::GetRewardType(n), RT::COIN) << n;
  eng::Log::SetLevel(eng::LogLevel::Info);
  eng::Log::SetStderr(true);
}

TEST_F(RewardPlan, CountsFollowTheirOddsAndPlacementsStayInTheirBands) {
  // The placements are read back from trace lines, so the level must let them through to the
  // capture.
  eng::Log::SetLevel(eng::LogLevel::Debug);
  eng::Log::SetStderr(false);  // thousands of trace lines
  const int plans = 3000;
  // Per count field, how often each value was drawn.
  std::map<int, int> toolMid, toolOuter, ollInner, ollLast;
  int overlaps = 0;
  const std::regex tool("第(\\d+)个位置奖励替换为螺母"), oll("第(\\d+)个位置奖励替换为汽油");
  for (int i = 0; i < plans; ++i) {
    eng::LogCapture logs;
    auto* r = eng::GameObject::Create("Plan")->AddComponent<RandomReward>();
    toolMid[r->toolTwentyEighty()]++;
    // Both outer tool bands share the same odds, so their draws go into one map, and its shares
    // are taken over 2 * plans, or 6000.
    toolOuter[r->toolOneTwenty()]++;
    toolOuter[r->toolEightyHundred()]++;
    ollInner[r->ollOneTwenty()]++;
    ollInner[r->ollTwentyEighty()]++;
    ollLast[r->ollEightyHundred()]++;

    // Every placement has its trace line; count them per band and kind.
    int placed[2][3] = {};
    std::set<int> tools, olls;
    for (const std::string& line : logs.Lines()) {
      std::smatch m;
      const bool isTool = std::regex_search(line, m, tool);
      if (!isTool && !std::regex_search(line, m, oll)) continue;
      const int n = std::stoi(m[1]);
      ASSERT_TRUE(n >= 1 && n <= 99) << n;
      // Bands by platform number: 19 falls in the first, 20 and 79 in the middle, 80 in the last.
      placed[isTool ? 0 : 1][n <= 19 ? 0 : n <= 79 ? 1 : 2]++;
      (isTool ? tools : olls).insert(n);
    }
    ASSERT_EQ(placed[0][0], r->toolOneTwenty());
    ASSERT_EQ(placed[0][1], r->toolTwentyEighty());
    ASSERT_EQ(placed[0][2], r->toolEightyHundred());
    ASSERT_EQ(placed[1][0], r->ollOneTwenty());
    ASSERT_EQ(placed[1][1], r->ollTwentyEighty());
    ASSERT_EQ(placed[1][2], 1);

    // The map holds exactly the placed numbers; an oil drum on a tool's number wins.
    std::set<int> marked;
    for (auto& [n, kind] : RandomReward::RewardDic) {
      marked.insert(n);
      ASSERT_EQ(kind, olls.count(n) ? RT::OLLDRUM : RT::TOOL) << n;
      ASSERT_EQ(RandomReward::GetRewardType(n), kind);
    }
    std::set<int> all = tools;
    all.insert(olls.begin(), olls.end());
    ASSERT_EQ(marked, all);
    // The oil drums alone fill three separate bands, so at least 3 numbers are marked even if
    // tools share them. The most is 7 tools (2 + 3 + 2) plus 5 drums (2 + 2 + 1), or 12 without
    // overlap.
    ASSERT_GE(marked.size(), 3u);
    ASSERT_LE(marked.size(), 12u);
    for (int n : tools) overlaps += olls.count(n);
    eng::Destroy(r->gameObject());
  }
  eng::Log::SetLevel(eng::LogLevel::Info);
  eng::Log::SetStderr(true);
  EXPECT_GT(overlaps, 0) << "the overlap case was met";

  // Takes the map by plain reference because operator[] inserts a zero for a value that was not
  // drawn.
  auto share = [&](std::map<int, int>& m, int v, int total) { return double(m[v]) / total; };
  // The tolerance is about 3.6 standard deviations: for odds of 0.10 over 3000 plans one deviation
  // is about 0.0055. Fewer plans would need wider limits.
  EXPECT_NEAR(share(toolMid, 0, plans), 0.10, 0.02);
  for (int v : {1, 2, 3}) EXPECT_NEAR(share(toolMid, v, plans), 0.30, 0.03) << v;
  EXPECT_NEAR(share(toolOuter, 1, 2 * plans), 0.5, 0.03);
  EXPECT_NEAR(share(toolOuter, 2, 2 * plans), 0.5, 0.03);
  EXPECT_NEAR(share(ollInner, 1, 2 * plans), 0.7, 0.03);
  EXPECT_NEAR(share(ollInner, 2, 2 * plans), 0.3, 0.03);
  EXPECT_EQ(ollLast[1], plans);
}
