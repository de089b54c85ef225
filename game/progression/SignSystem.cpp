/*
 * Runs a daily claim panel from two saved values, the time of the last claim and the count of
 * claims in the cycle. OnEnable reads both, takes the time as m_toDay and picks a state: claimed,
 * with the buttons off and Update writing a countdown, or open, with both buttons on. A press goes
 * through RecordClaim, which saves the claim and enters the claimed state, and then GrantRow,
 * which pays the row for the new count.
 */
#include "game/progression/SignSystem.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/RewardFlyer.h"
#include "game/progression/StartEndlessModel.h"
#include "game/services/InitializeAds.h"
#include "sdk/Haptics.h"

namespace {
using namespace std::chrono;

// The override lives in a function-local static, built on first use, so SetNow and Now share one
// object whatever the start-up order.
std::function<SignSystem::Clock::time_point()>& NowFunction() {
  static std::function<SignSystem::Clock::time_point()> f;
  return f;
}

bool LocalDay(SignSystem::Clock::time_point t, std::tm& out) {
  const std::time_t secs = SignSystem::Clock::to_time_t(floor<seconds>(t));
  return localtime_r(&secs, &out) != nullptr;
}

// The local midnight that follows t.
SignSystem::Clock::time_point NextMidnight(SignSystem::Clock::time_point t) {
  std::tm day{};
  // If the calendar conversion fails, a plain 24 hours stands in for the next midnight.
  if (!LocalDay(t, day)) return t + hours(24);
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  // mktime normalises the date, so 31 January becomes day 32 and then 1 February. With tm_isdst at
  // -1 it works out daylight saving for the new day itself.
  day.tm_mday += 1;
  day.tm_isdst = -1;
  const std::time_t next = std::mktime(&day);
  if (next == std::time_t(-1)) return t + hours(24);
  return SignSystem::Clock::from_time_t(next);
}

// A time span component in two digits, a minus sign before them when negative.
int Component2(char* out, size_t n, long long v) {
  return v < 0 ? std::snprintf(out, n, "-%02lld", -v) : std::snprintf(out, n, "%02lld", v);
}
}  // namespace

const std::array<SignSystem::Day, SignSystem::kDays>& SignSystem::DefaultDays() {
  // Row 0 pays the first claim of a cycle. The second grant already holds the doubled amount, such
  // as 20 and 40 coins in row 0; nothing is multiplied later.
  static const std::array<Day, kDays> days = {{
      {false, RewardType::COIN, {2, 20, 1.0f}, {5, 40, 0.7f}},
      {false, RewardType::COIN, {3, 200, 0.7f}, {5, 400, 0.7f}},
      {false, RewardType::TOOL, {5, 5, 0.7f}, {5, 10, 0.7f}},
      {false, RewardType::COIN, {5, 300, 0.7f}, {10, 600, 0.7f}},
      {false, RewardType::OLL, {5, 5, 0.7f}, {5, 10, 0.7f}},
      {false, RewardType::COIN, {5, 500, 0.7f}, {20, 1000, 0.7f}},
      {true, RewardType::COIN, {}, {}},
  }};
  return days;
}

void SignSystem::SetNow(std::function<Clock::time_point()> now) { NowFunction() = std::move(now); }

SignSystem::Clock::time_point SignSystem::Now() {
  const auto& f = NowFunction();
  return f ? f() : Clock::now();
}

bool SignSystem::IsOneDay(Clock::time_point last, Clock::time_point today) {
  if (last == kNever) return false;
  std::tm a{}, b{};
  if (LocalDay(last, a) && LocalDay(today, b) && a.tm_year == b.tm_year && a.tm_mon == b.tm_mon &&
      a.tm_mday == b.tm_mday)
    return true;
  // Reached on different days. A last claim on 5 March with the clock now at 3 March still counts
  // as claimed, so setting the clock back opens no new claim.
  return last >= today;
}

void SignSystem::ShowMarks(int count) {
  for (size_t i = 0; i < RewardedImg.size(); ++i)
    if (eng::GameObject* m = RewardedImg[i].Get()) m->SetActive(int(i) < count);
}

void SignSystem::SetButtons(bool on) {
  if (eng::Button* b = receiveButton.Get()) b->SetInteractable(on);
  if (eng::Button* b = receiveDoubleButton.Get()) b->SetInteractable(on);
}

void SignSystem::OnEnable() {
  m_toDay = Now();
  const int stored = eng::Prefs::GetInt(SignNumber, 0);
  m_signNumber = stored < 0 ? 0 : stored > kDays ? kDays : stored;
  if (m_signNumber != stored)
    eng::Log::Warning("SignSystem: \"{}\" holds {}, outside 0..{}; taken as {}", SignNumber, stored, kDays, m_signNumber);

  // Cleared first, so an absent or unreadable saved time does not leave the value of an earlier
  // enable.
  m_lastReceiveDay = kNever;
  const std::string text = eng::Prefs::GetString(LastReceiveTime, "");
  if (!text.empty()) {
    if (auto t = StartEndlessModel::ParseTime(text))
      m_lastReceiveDay = *t;
    else
      eng::Log::Warning("SignSystem: \"{}\" holds \"{}\", not a date and time; a claim is possible", LastReceiveTime,
                        text);
  }

  ShowMarks(m_signNumber);
  if (IsOneDay(m_lastReceiveDay, m_toDay)) {
    isShowTime = true;
    shownOnce_ = false;
    SetButtons(false);
    return;
  }
  // A full cycle restarts only once a new day opens. After the seventh claim the count stays at 7
  // for that day, which keeps the marks lit, because the day test above returns first.
  if (m_signNumber >= kDays) {
    eng::Prefs::DeleteKey(SignNumber);
    m_signNumber = 0;
    ShowMarks(0);
  }
  isShowTime = false;
  SetButtons(true);
  if (eng::Text* t = receiveText.Get()) t->SetText(receiveTextView);
  if (eng::Text* t = receiveDoubleText.Get()) t->SetText(receiveDoubleTextView);
}

void SignSystem::Update() {
  if (!isShowTime || m_lastReceiveDay == kNever) return;
  // Counts to the midnight after the claim, not after the present moment, so the span turns
  // negative once that midnight has passed.
  interval = duration_cast<seconds>(NextMidnight(m_lastReceiveDay) - Now());
  const long long total = interval.count();
  if (shownOnce_ && total == shownSeconds_) return;  // the label changes once a second
  shownOnce_ = true;
  shownSeconds_ = total;
  char label[48];
  // The modulo keeps each part to two digits and drops whole days: 3725 seconds give 01:02:05.
  // Component2 returns the characters written, which is where the next part goes.
  int n = Component2(label, sizeof label, total / 3600 % 24);
  label[n++] = ':';
  n += Component2(label + n, sizeof label - size_t(n), total / 60 % 60);
  label[n++] = ':';
  Component2(label + n, sizeof label - size_t(n), total % 60);
  if (eng::Text* t = receiveText.Get()) t->SetText(label);
}

void SignSystem::RecordClaim() {
  isShowTime = true;
  shownOnce_ = false;
  SetButtons(false);
  // Cut to whole seconds, the precision of the saved text, so memory holds the same moment the
  // next OnEnable will read.
  m_lastReceiveDay = time_point_cast<Clock::duration>(floor<seconds>(m_toDay));
  m_signNumber += 1;
  eng::Prefs::SetString(LastReceiveTime, StartEndlessModel::FormatTime(m_toDay));
  eng::Prefs::SetInt(SignNumber, m_signNumber);
  // The count is now one-based, so claim 1 lights mark 0. The size test covers a scene with fewer
  // marks than days.
  if (m_signNumber >= 1 && size_t(m_signNumber) <= RewardedImg.size())
    if (eng::GameObject* m = RewardedImg[size_t(m_signNumber - 1)].Get()) m->SetActive(true);
  sdk::Haptics::Vibrate(20, 10);
}

void SignSystem::GrantRow(bool doubled) {
  if (m_signNumber < 1 || m_signNumber > kDays) return;
  // RecordClaim must run first: it raises the count, and the row is the new count minus one.
  const Day& d = days[size_t(m_signNumber - 1)];
  // The achievement row ignores the doubled flag; either button adds one.
  if (d.achievement) {
    auto* prefs = PlayerPrefsController::Instance();
    prefs->SetAchievement(prefs->Achievement() + 1);
    EventCenter::Instance()->TriggerEvent(AllEventName::GetAchievement);
    return;
  }
  const Grant& g = doubled ? d.twice : d.single;
  eng::Handle<eng::GameObject>& target = d.type == RewardType::COIN  ? _coinTarget
                                         : d.type == RewardType::OLL ? _ollTarget
                                                                     : _toolTarget;
  RewardFlyer::Instance()->AddReward(g.icons, g.amount, g.time, d.type, _rewardTarget.Get(), target.Get());
}

void SignSystem::OnSignClick(int buttonId) {
  if (buttonId == 1) {
    // A second press before the buttons turn off (same frame) must not claim twice.
    if (IsOneDay(m_lastReceiveDay, m_toDay)) return;
    RecordClaim();
    GrantRow(false);
  } else if (buttonId == 2) {
    if (IsOneDay(m_lastReceiveDay, m_toDay)) return;
    InitializeAds* ads = InitializeAds::TryInstance();
    if (!ads) {
      eng::Log::Warning("SignSystem: no ad controller in this scene; the double claim is not offered");
      return;
    }
    // Recording and paying both wait for the callback, so starting a video does not use up the
    // day's claim.
    ads->showVideo(
        [this] {
          if (IsOneDay(m_lastReceiveDay, m_toDay)) return;  // claimed meanwhile with the single button
          RecordClaim();
          GrantRow(true);
        },
        this);
  }
}
