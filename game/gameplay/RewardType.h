#pragma once
// Kind of a reward flight (RewardFlyer::AddReward). Not the platform's pickup kind, Types::RewardType,
// whose order differs; the two are never converted into each other.
enum class RewardType { COIN = 0, OLL = 1, TOOL = 2 };
