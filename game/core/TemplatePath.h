#pragma once
// Resource paths of the object templates; each is also the pool name its copies are parked under.
#include <string_view>

class TemplatePath {
 public:
  static constexpr std::string_view NormalPath = "Ground/Normal";
  static constexpr std::string_view WinPath = "Ground/WinGround";
  static constexpr std::string_view CoinPath = "Reward/Coin";
  static constexpr std::string_view ToolPath = "Reward/Tool";
  static constexpr std::string_view OllPath = "Reward/Oll";
  static constexpr std::string_view CoinViewPath = "Reward/CoinView";
  static constexpr std::string_view FlightPath = "Reward/Flight";
  static constexpr std::string_view Skin = "Player/Skin";
  static constexpr std::string_view Dance = "Player/Dance";
  static constexpr std::string_view DrawLine = "Player/DrawLine";
};
