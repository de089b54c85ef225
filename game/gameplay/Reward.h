#pragma once
// Turns landings into rewards and keeps every reward counter on screen current. Coins of a run go
// straight into the saved balance; tools and oil drums stay in the run totals until a result panel
// cashes them in. The run totals are static: shared by every Reward and kept across scene loads.
//
// An icon flight cut short (the scene unloaded or the game quit before it landed) is credited at once
// when this component goes, so nothing the player saw earned is lost; otherwise exactly on arrival.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/RewardFlyer.h"

class GameManager;
class PlayerPrefsController;

class Reward : public eng::Component {
 public:
  // Set by the scene author.
  eng::Handle<eng::Text> m_coinCount;
  eng::Handle<eng::Text> m_toolCount;
  eng::Handle<eng::Text> m_ollDrumCount;
  eng::Handle<eng::Text> m_BestScore;  // optional
  bool HaveTempView = false;
  eng::Handle<eng::Text> txt_tempOllCount;
  eng::Handle<eng::Text> txt_tempToolCount;
  eng::Handle<eng::Text> txt_tempSorceCount;
  eng::Vector2 txt_tempScoreCountScale{1, 1};  // taken at every enable
  eng::Handle<eng::RectTransform> txt_tempSorceCountRect;  // taken before the first frame
  eng::Handle<eng::Text> txt_GameOverToolCountView;
  eng::Handle<eng::Text> txt_GameOverOllCountView;
  eng::Handle<eng::Text> txt_GameOverCoinCountView;
  eng::Handle<eng::Text> txt_GameOverBestView;
  eng::Handle<eng::Text> txt_GameOverScoreView;
  eng::Handle<eng::Text> txt_GameWinToolCountView;
  eng::Handle<eng::Text> txt_GameWinOllCountView;
  eng::Handle<eng::Text> txt_GameWinCoinCountView;
  eng::Handle<eng::Text> txt_GameWinBestView;
  eng::Handle<eng::Text> txt_GameWinScoreView;
  static inline int32_t m_tempOllCount = 0;
  static inline int32_t m_tempToolCount = 0;
  static inline int32_t m_Sorce = 0;
  eng::Handle<eng::GameObject> m_coinTarget;
  eng::Handle<eng::GameObject> m_toolTarget;
  eng::Handle<eng::GameObject> m_ollDrumTarget;
  eng::Handle<eng::Camera> _mainCamera;  // taken when first created
  eng::Handle<eng::GameObject> _rewardPos;
  PlayerPrefsController* m_playerPrefsController = nullptr;  // the process-wide singleton
  eng::Handle<GameManager> m_gameManager;
  eng::Vector3 m_createPos{0, 0, 0};

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void TempViewGet();
  void GameStartTempViewChange();
  void GameRuningTempViewChange();
  void AddReward();
  void AddCoin();
  void OnShowReward();

  // Pop-ups and icons made when the scene loads, so a landing takes parked copies: "+N" views show for
  // 2 s and a perfect landing comes at most every second or so; a ring coin parks itself after 3 s; a
  // tool or oil-drum icon flies for 0.6 s.
  static constexpr int kCoinViews = 3;
  static constexpr int kRingCoins = 4;
  static constexpr int kRunIcons = 2;
  // Every coin icon of a scene, ring coins and those of the win's flight: parked coins stay under the
  // counter or the flight's spot where they landed, and either may end up holding all of them.
  static constexpr int kCoinIcons = kRingCoins + RewardFlyer::kWarmIcons;

  // Coins paid by a perfect landing on a coin platform for a combo count already raised for it.
  static int CoinPayout(int comboCount);
  // Icons in flight whose credit is still owed; for tests.
  size_t FlightsInAir() const { return flights_.size(); }

 private:
  enum class Owed { Coin, Tool, Oll };
  struct Flight {
    uint32_t id;
    Owed what;
    eng::Handle<eng::GameObject> icon;  // absent when nothing could fly
  };
  void FlyIcon(std::string_view path, eng::GameObject* target, float scale, Owed what);
  void Land(uint32_t id);
  // Settles one owed flight; false when it was settled already.
  bool Settle(uint32_t id, Flight& settled);
  void ShowRunToolCount();
  void ShowRunOllCount();
  eng::Vector3 ScreenPointOf(const eng::Vector3& world) const;

  std::vector<Flight> flights_;
  uint32_t nextFlight_ = 1;
};
