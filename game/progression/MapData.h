#pragma once
// One entry of the map list. A map is unlocked with enough stars, oil drums, tools and coins (the three
// currencies are spent, the stars only compared) and chosen with its use button; the chosen map is the
// scene the start button loads. The scene name is the map's identifier everywhere.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/Text.h"

class MapData : public eng::Component {
 public:
  static constexpr std::string_view SCiFI = "Sci-Fi City";
  static constexpr std::string_view WinterFall = "WinterFall Town";
  static constexpr std::string_view Western = "Western";
  static constexpr std::string_view Pirate = "Pirate Island";
  static constexpr std::array<std::string_view, 4> All = {SCiFI, WinterFall, Western, Pirate};

  // True for one of the four map names, exactly.
  static bool IsMap(std::string_view name);
  // The saved chosen map; one that names no map (an update removed it, a damaged save) reads as the
  // first map, with a warning.
  static std::string_view ChosenMap();

  // Set by the scene author.
  std::string MapName;
  int StarNumber = 0;
  int OllNumber = 0;
  int ToolNumber = 0;
  int CoinNumber = 0;
  // The holdings, read when enabled and at each unlock press.
  int starNumber = 0;
  int ollNumber = 0;
  int toolNumber = 0;
  int coinNumber = 0;
  eng::Handle<eng::GameObject> Tips;    // the not-enough hint
  eng::Handle<eng::GameObject> Lock;    // the locked look
  eng::Handle<eng::GameObject> UnLock;  // the unlocked look (holds the use button)
  eng::Handle<eng::Text> m_sceneName;   // its text is the map's scene name

  void OnEnable() override;
  void Start() override;
  void ChangeStatus();
  void OnUnLockButtonLick();
  void OnUseSceneButtonLick();

 private:
  void ReadHoldings();
  eng::Routine OnHideTip();
};
