#pragma once
// Single owner of the keys of the player's lasting progress. Every property reads or writes the
// key-value store at the moment it is used; nothing is cached. A read never creates a key.
#include <string>
#include <string_view>

#include "game/core/SingleBase.h"

class PlayerPrefsController : public SingleBase<PlayerPrefsController> {
 public:
  int Money() const;
  void SetMoney(int v);
  int Tool() const;
  void SetTool(int v);
  int OllDrum() const;
  void SetOllDrum(int v);
  int HaveStar() const;
  void SetHaveStar(int v);
  std::string CurrentModelPath() const;
  void SetCurrentModelPath(std::string_view v);
  std::string BuyedModel() const;
  void SetBuyedModel(std::string_view v);
  std::string CurrentDance() const;
  void SetCurrentDance(std::string_view v);
  std::string BuyedDance() const;
  void SetBuyedDance(std::string_view v);
  int Best() const;
  void SetBest(int v);
  int WinCount() const;
  void SetWinCount(int v);
  int Achievement() const;
  void SetAchievement(int v);
  int Help() const;
  void SetHelp(int v);
  int HelpImage() const;
  void SetHelpImage(int v);
  std::string AllHaveScene() const;
  void SetAllHaveScene(std::string_view v);
  std::string CurrentScene() const;
  void SetCurrentScene(std::string_view v);
  int PlayMovie() const;
  void SetPlayMovie(int v);

  // Lists kept in one string ("BuyedModel", "BuyedDance", "AllHaveScene"): identifiers joined with no
  // separator. Membership is a case-sensitive substring test against the whole value, the default
  // included while the key is absent; an empty identifier is never a member.
  static bool ListContains(std::string_view list, std::string_view id);
  bool HasBuyedModel(std::string_view path) const { return ListContains(BuyedModel(), path); }
  bool HasBuyedDance(std::string_view name) const { return ListContains(BuyedDance(), name); }
  bool HasScene(std::string_view scene) const { return ListContains(AllHaveScene(), scene); }
  // Appends to the list as read now (the default while absent, so it stays at the head). No
  // duplicate check: callers hide their buy buttons once an item is owned.
  void AddBuyedModel(std::string_view path) { SetBuyedModel(BuyedModel() + std::string(path)); }
  void AddBuyedDance(std::string_view name) { SetBuyedDance(BuyedDance() + std::string(name)); }
  void AddScene(std::string_view scene) { SetAllHaveScene(AllHaveScene() + std::string(scene)); }

  // Key texts, in declaration order.
  const std::string _money = "Money";
  const std::string _tool = "Tool";
  const std::string _ollDrum = "OllDrum";
  const std::string _curreentModelPath = "CurrentModelPath";
  const std::string _buyedModel = "BuyedModel";
  const std::string _currentDance = "CurrentDance";
  const std::string _buyedDance = "BuyedDance";
  const std::string _Best = "Best";
  const std::string _winCount = "WinCount";
  const std::string _Achievement = "Achievement";
  const std::string _help = "Help";
  const std::string _helpImage = "HelpImage";
  const std::string _allHaveScene = "AllHaveScene";
  const std::string _currentScnee = "CurrentScene";
  const std::string _PlayMovie = "PlayMovie";
  const std::string _haveStar = "HaveStar";

  // Defaults returned while a key is absent.
  static constexpr std::string_view DefaultModelPath = "Player/P_0";
  static constexpr std::string_view DefaultDance = "Swing";
  static constexpr std::string_view DefaultScene = "Sci-Fi City";
};
