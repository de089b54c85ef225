#pragma once
// The run's reward plan: which platform numbers carry a tool or an oil drum instead of coins. Each run
// scene holds one RandomReward; creating it draws a fresh plan into the static map, which the generator
// queries for every ordinary platform it places. The plan outlives the component until the next draw.
#include <cstdint>
#include <map>

#include "engine/core/Component.h"
#include "game/core/Types.h"

class RandomReward : public eng::Component {
 public:
  // Platform number -> kind; only TOOL and OLLDRUM are ever written, a missing number means COIN.
  static inline std::map<int32_t, Types::RewardType> RewardDic;

  // The kind of platform `Number`, with a trace line for every query.
  static Types::RewardType GetRewardType(int32_t Number);

  void Awake() override;

  // Draws a new plan into RewardDic (what Awake does).
  void BuildPlan();

  // The counts of the last plan drawn by this component (placements per band, before duplicates).
  int32_t toolOneTwenty() const { return tool_One_Twenty_RewardCount; }
  int32_t toolTwentyEighty() const { return tool_Twenty_Eighty_RewardCount; }
  int32_t toolEightyHundred() const { return tool_Eighty_Hundred_RewardCount; }
  int32_t ollOneTwenty() const { return oll_One_Twenty_RewardCount; }
  int32_t ollTwentyEighty() const { return oll_Twenty_Eighty_RewardCount; }
  int32_t ollEightyHundred() const { return oll_Eighty_Hundred_RewardCount; }

 private:
  const int32_t Zero = 0;
  const int32_t One = 1;
  const int32_t Two = 2;
  const int32_t Three = 3;

  int32_t tool_One_Twenty_RewardCount = 0;
  int32_t tool_Twenty_Eighty_RewardCount = 0;
  int32_t tool_Eighty_Hundred_RewardCount = 0;
  int32_t oll_One_Twenty_RewardCount = 0;
  int32_t oll_Twenty_Eighty_RewardCount = 0;
  int32_t oll_Eighty_Hundred_RewardCount = 0;
};
