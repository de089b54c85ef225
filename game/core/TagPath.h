#pragma once
// Tag names carried by scene objects; the code compares only against Player.
#include <string_view>

class TagPath {
 public:
  static constexpr std::string_view Player = "Player";
  static constexpr std::string_view Ground = "Ground";
  static constexpr std::string_view PlayerView = "PlayerView";
};
