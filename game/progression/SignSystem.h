#pragma once
// The daily sign-in panel: one reward per calendar day in a cycle of seven claims, a second button that
// claims the day with a doubled reward after a rewarded video, and a countdown to the next local
// midnight on the claim button while the day's reward is taken. The panel reacts only to being enabled.
//
// "LastReceiveTime" is stored in the same fixed text form as the endless lock's start (local date and
// time with its offset, to the second) and read with the same parser. A value that does not read as
// that form counts as absent, so a claim is possible. A stored "SignNumber" outside 0..7 is clamped.
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameplay/RewardType.h"

class SignSystem : public eng::Component {
 public:
  using Clock = std::chrono::system_clock;

  // One claim's reward: how many icons fly, how much is added when they land, each icon's flight time.
  struct Grant {
    int icons = 0;
    int amount = 0;
    float time = 0.7f;
  };
  struct Day {
    bool achievement = false;  // the cycle's last day: the achievement count, no icons
    RewardType type = RewardType::COIN;
    Grant single;
    Grant twice;  // the double claim
  };
  static constexpr int kDays = 7;
  static const std::array<Day, kDays>& DefaultDays();

  static constexpr std::string_view SignNumber = "SignNumber";
  static constexpr std::string_view LastReceiveTime = "LastReceiveTime";
  // No claim yet: earlier than any moment the clock gives, so the day test always allows a claim.
  static constexpr Clock::time_point kNever = Clock::time_point::min();

  int m_signNumber = 0;
  Clock::time_point m_toDay{};
  Clock::time_point m_lastReceiveDay = kNever;
  std::chrono::seconds interval{0};
  // Set by the scene author.
  eng::Handle<eng::Button> receiveButton;
  eng::Handle<eng::Text> receiveText;
  std::string receiveTextView;
  eng::Handle<eng::Button> receiveDoubleButton;
  eng::Handle<eng::Text> receiveDoubleText;
  std::string receiveDoubleTextView;
  eng::Handle<eng::GameObject> _coinTarget;
  eng::Handle<eng::GameObject> _ollTarget;
  eng::Handle<eng::GameObject> _toolTarget;
  eng::Handle<eng::GameObject> _rewardTarget;
  bool isShowTime = false;
  std::vector<eng::Handle<eng::GameObject>> RewardedImg;  // one mark per day, in day order
  std::array<Day, kDays> days = DefaultDays();            // the rewards, by claim count

  // The wall clock the panel runs on; tests move it. An empty function restores the system clock.
  static void SetNow(std::function<Clock::time_point()> now);
  static Clock::time_point Now();

  // The day counts as claimed: the last claim is on the same local calendar day as today, or lies at
  // or after today (a clock set back).
  static bool IsOneDay(Clock::time_point last, Clock::time_point today);

  void OnEnable() override;
  void Update() override;
  // 1: the claim button; 2: the double claim by video. Other values do nothing.
  void OnSignClick(int buttonId);

 private:
  void ShowMarks(int count);
  void SetButtons(bool on);
  void RecordClaim();
  void GrantRow(bool doubled);
  long long shownSeconds_ = 0;
  bool shownOnce_ = false;
};
