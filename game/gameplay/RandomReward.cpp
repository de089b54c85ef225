#include "game/gameplay/RandomReward.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
// A roll from 1 to 100 inclusive (the engine's integer ranges exclude the top).
int Roll() { return eng::Random::Range(1, 101); }

struct Band {
  int first, last;  // inclusive
};
constexpr Band kBands[3] = {{1, 19}, {20, 79}, {80, 99}};
}  // namespace

Types::RewardType RandomReward::GetRewardType(int32_t Number) {
  eng::Log::Info("{}号平台", Number);
  auto it = RewardDic.find(Number);
  return it == RewardDic.end() ? Types::RewardType::COIN : it->second;
}

void RandomReward::Awake() { BuildPlan(); }

void RandomReward::BuildPlan() {
  RewardDic = {};

  // Every roll is drawn before any placement, in the order of the bands.
  int r = Roll();
  tool_One_Twenty_RewardCount = r <= 50 ? One : Two;
  r = Roll();
  tool_Twenty_Eighty_RewardCount = r <= 10 ? Zero : r <= 40 ? One : r <= 70 ? Two : Three;
  r = Roll();
  tool_Eighty_Hundred_RewardCount = r <= 50 ? One : Two;
  r = Roll();
  oll_One_Twenty_RewardCount = r <= 70 ? One : Two;
  r = Roll();
  oll_Twenty_Eighty_RewardCount = r <= 70 ? One : Two;
  r = Roll();
  (void)r;  // the last band always gets one oil drum; its roll is drawn all the same
  oll_Eighty_Hundred_RewardCount = One;

  const int32_t tools[3] = {tool_One_Twenty_RewardCount, tool_Twenty_Eighty_RewardCount,
                            tool_Eighty_Hundred_RewardCount};
  const int32_t olls[3] = {oll_One_Twenty_RewardCount, oll_Twenty_Eighty_RewardCount,
                           oll_Eighty_Hundred_RewardCount};
  // Tools first, so an oil drum drawn on the same number replaces the tool.
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < tools[b]; ++i) {
      int n = eng::Random::Range(kBands[b].first, kBands[b].last + 1);
      RewardDic[n] = Types::RewardType::TOOL;
      eng::Log::Info("第{}个位置奖励替换为螺母", n);
    }
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < olls[b]; ++i) {
      int n = eng::Random::Range(kBands[b].first, kBands[b].last + 1);
      RewardDic[n] = Types::RewardType::OLLDRUM;
      eng::Log::Info("第{}个位置奖励替换为汽油", n);
    }
}
