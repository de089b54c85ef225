#include "game/core/Types.h"

std::string Types::Name(RewardType t) {
  switch (t) {
    case RewardType::COIN: return "COIN";
    case RewardType::TOOL: return "TOOL";
    case RewardType::OLLDRUM: return "OLLDRUM";
  }
  return std::to_string(int(t));  // a value outside the enumeration prints as its number
}

std::string Types::Name(GroundType t) {
  switch (t) {
    case GroundType::NORMAL: return "NORMAL";
    case GroundType::END: return "END";
  }
  return std::to_string(int(t));
}
