#pragma once
// Platform kinds and pickup kinds. Types::RewardType is a platform's pickup; the top-level RewardType
// (game/gameplay/RewardType.h) is the kind of a reward flight. The two are never converted.
#include <string>

class Types {
 public:
  enum class GroundType { NORMAL = 0, END = 1 };
  enum class RewardType { COIN = 0, TOOL = 1, OLLDRUM = 2 };

  static inline GroundType groundType = GroundType::NORMAL;  // kept for the scene author; unused by code
  // Pickup kind of the platform most recently landed on for the first time; written just before
  // AddCoin or AddReward is raised.
  static inline RewardType rewardType = RewardType::COIN;

  // Enumerator name for trace lines; a value outside the enumeration prints as its number.
  static std::string Name(RewardType t);
  static std::string Name(GroundType t);
};
