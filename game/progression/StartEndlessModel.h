#pragma once
// The start menu's endless-mode button. It is locked for 24 hours from the first time the menu shows it,
// with a countdown on its label, and open for good afterwards ("LastSignTIme" then reads "Comp").
//
// The lock's start is stored as text in one fixed form, the local date and time with its offset from UTC
// to the second ("2026-12-24T10:13:29+01:00"), so it reads back to the same moment whatever the clock's
// zone does later. A stored value that does not read as that form counts as absent: the lock starts again
// from now, and the button is never left locked by a bad value.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class StartEndlessModel : public eng::Component {
 public:
  using Clock = std::chrono::system_clock;

  static constexpr std::string_view LastSignTime = "LastSignTIme";
  Clock::time_point m_lastSignTIme{};
  std::chrono::seconds interval{0};
  eng::Handle<eng::Button> m_EndlessButton;  // set by the scene author
  eng::Handle<eng::Text> m_text;             // set by the scene author
  bool isShowTIme = true;

  // The wall clock the lock runs on; tests move it. An empty function restores the system clock.
  static void SetNow(std::function<Clock::time_point()> now);
  static Clock::time_point Now();
  // The stored form of a moment, and its reading; nothing for text that is not exactly that form.
  static std::string FormatTime(Clock::time_point t);
  static std::optional<Clock::time_point> ParseTime(std::string_view text);

  void OnEnable() override;
  void Update() override;
  // The endless button.
  void OnStartEndlessModel();

 private:
  void Open(std::string_view label);
  void EnableStep();
  long long shownSeconds_ = -1;  // the countdown second on the label, so it is set once a second
};
