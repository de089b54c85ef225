#pragma once
// One batch of RewardFlyer icons in flight, and the debt it owes: the amount is credited when the last
// icon lands, or at once if the flight is cut short (its object destroyed by a scene load or at exit,
// or every icon gone before landing). Exactly once in every case. Icons come from the pool and go back
// to it as they land (kept under their parent, inactive); a flight made from its template parks itself
// once credited, so the next flight allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/RewardType.h"

class RewardFlight : public eng::Component {
 public:
  // Set before Begin.
  int iconCount = 0;
  int addCount = 0;
  float intervalTime = 0;  // seconds each icon takes to fly to target (AddReward's name; not a gap between icons)
  RewardType type = RewardType::COIN;
  std::string iconPath;  // template of the icons
  eng::Handle<eng::GameObject> parent;
  eng::Handle<eng::GameObject> target;

  // Starts spawning; the first icon appears at once. A parked flight taken again starts afresh.
  void Begin();
  bool Credited() const { return credited_; }
  int Landed() const { return landed_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Adds the amount to the saved total of type (the coin sound too, when asked).
  static void CreditSaved(RewardType type, int amount, bool playSound);

 private:
  static constexpr double kSpawnInterval = 0.01;  // seconds between two icons
  void SpawnDue();
  void SpawnOne();
  void OnIconLanded(eng::GameObject* icon);
  // cutShort: not every icon landed; then no sound plays.
  void Credit(bool cutShort);

  std::vector<eng::Handle<eng::GameObject>> icons_;
  double spawnStart_ = 0;
  int spawned_ = 0;
  int landed_ = 0;
  bool spawning_ = false;
  bool credited_ = false;
};
