/*
 * Gives each bus event one compile-time name whose text equals its identifier, plus an array of
 * them all for code that needs to walk the set. The views point at string literals, so they stay
 * valid for the whole run and can be kept without copying. The bus matches by text, so a misspelt
 * literal would compile and simply reach no listener.
 */
#pragma once
// The names of every event on the bus. Publishers and subscribers take names from here, never inline.
#include <array>
#include <string_view>

class AllEventName {
 public:
  static constexpr std::string_view PlayerJumped = "PlayerJumped";
  static constexpr std::string_view HitGround = "HitGround";
  static constexpr std::string_view PlayerDid = "PlayerDid";
  static constexpr std::string_view LevelWin = "LevelWin";
  static constexpr std::string_view Created = "Created";
  static constexpr std::string_view StartRagdoll = "StartRagdoll";
  static constexpr std::string_view AddCoin = "AddCoin";
  static constexpr std::string_view AddReward = "AddReward";
  static constexpr std::string_view ShowReward = "ShowReward";
  static constexpr std::string_view CameraMove = "CameraMove";
  static constexpr std::string_view ChangeModel = "ChangeModel";
  static constexpr std::string_view BuyModel = "BuyModel";
  static constexpr std::string_view ChangeDance = "ChangeDance";
  static constexpr std::string_view BuyDance = "BuyDance";
  static constexpr std::string_view ChangePlaneColor = "ChangePlaneColor";
  static constexpr std::string_view ComingSoon = "ComingSoon";
  static constexpr std::string_view NotEnoughMoney = "NotEnoughMoney";
  static constexpr std::string_view NotHave = "NotHave";
  static constexpr std::string_view GetAchievement = "GetAchievement";
  static constexpr std::string_view StartDanceEffect = "StartDanceEffect";
  static constexpr std::string_view ChangeScene = "ChangeScene";

  // Kept by hand: a new name goes both above and here, with the count raised. Too small a count
  // fails to compile, but too large a one leaves empty views at the end.
  static constexpr std::array<std::string_view, 21> All = {
      PlayerJumped, HitGround,   PlayerDid,    LevelWin,       Created,          StartRagdoll, AddCoin,
      AddReward,    ShowReward,  CameraMove,   ChangeModel,    BuyModel,         ChangeDance,  BuyDance,
      ChangePlaneColor, ComingSoon, NotEnoughMoney, NotHave, GetAchievement, StartDanceEffect, ChangeScene};
};
