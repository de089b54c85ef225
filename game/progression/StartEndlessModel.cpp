/*
 * Runs the 24-hour lock on a menu button from a start time kept in the preferences. OnEnable reads
 * that time, or stores the current one, and Update then counts down until Open unlocks the button
 * and "Comp" is saved. FormatTime and ParseTime are a matching pair: what one writes, the other
 * must accept, or the lock would restart on each visit. All time comes through Now(), so a
 * replaced clock drives both the start and the countdown.
 */
#include "game/progression/StartEndlessModel.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Prefs.h"

namespace {
using namespace std::chrono;

std::function<StartEndlessModel::Clock::time_point()>& NowFunction() {
  // A local static is built on first use, so a call made during start-up still finds a valid
  // object.
  static std::function<StartEndlessModel::Clock::time_point()> f;
  return f;
}

// Reads n digits at text[at]; -1 when any of them is not a digit.
int Digits(std::string_view text, size_t at, size_t n) {
  // Each digit shifts the value by ten: "29" gives 2, then 29. The range at to at + n must lie
  // inside text, which ParseTime's length check ensures.
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}
}  // namespace

void StartEndlessModel::SetNow(std::function<Clock::time_point()> now) { NowFunction() = std::move(now); }

StartEndlessModel::Clock::time_point StartEndlessModel::Now() {
  const auto& f = NowFunction();
  return f ? f() : Clock::now();
}

std::string StartEndlessModel::FormatTime(Clock::time_point t) {
  // Rounds down to a whole second, the finest step the text can hold.
  const std::time_t secs = Clock::to_time_t(floor<seconds>(t));
  std::tm local{};
  // If stored, the empty text counts as no start time on the next visit.
  if (!localtime_r(&secs, &local)) return {};
  const long offset = local.tm_gmtoff / 60;  // minutes east of UTC
  // The sign is printed on its own, so the hours and minutes must be positive: -12600 seconds is
  // -210 minutes and prints as -03:30.
  const long absOffset = offset < 0 ? -offset : offset;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', absOffset / 60,
                absOffset % 60);
  return text;
}

std::optional<StartEndlessModel::Clock::time_point> StartEndlessModel::ParseTime(std::string_view text) {
  // "YYYY-MM-DDTHH:MM:SS+HH:MM", nothing more and nothing less.
  if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || (text[19] != '+' && text[19] != '-') || text[22] != ':')
    return std::nullopt;
  const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  const int oh = Digits(text, 20, 2), om = Digits(text, 23, 2);
  // The lower bounds also catch the -1 that Digits returns for a non-digit. Upper limits for month
  // and day are left to date.ok(), which knows month lengths and leap years.
  if (y < 1 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || oh < 0 || oh > 14 ||
      om < 0 || om > 59)
    return std::nullopt;
  const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  if (!date.ok()) return std::nullopt;
  const minutes offset{(text[19] == '-' ? -1 : 1) * (oh * 60 + om)};
  // Local time minus its offset is UTC: 10:13:29+01:00 becomes 09:13:29.
  const sys_seconds utc = sys_days{date} + hours{h} + minutes{mi} + seconds{s} - offset;
  // The clock counts nanoseconds: about 292 years either side of 1970. A text outside that is not a time
  // the game can hold (converting it would overflow).
  if (utc < time_point_cast<seconds>(Clock::time_point::min()) || utc > time_point_cast<seconds>(Clock::time_point::max()))
    return std::nullopt;
  return time_point_cast<Clock::duration>(utc);
}

void StartEndlessModel::Open(std::string_view label) {
  // Ends the countdown, since Update does nothing while this is false.
  isShowTIme = false;
  if (eng::Button* b = m_EndlessButton.Get()) b->SetInteractable(true);
  if (eng::Text* t = m_text.Get()) t->SetText(label);
}

void StartEndlessModel::EnableStep() {
  if (eng::Button* b = m_EndlessButton.Get()) b->SetInteractable(false);
  const std::string stored = eng::Prefs::GetString(LastSignTime, "");
  // "Comp" marks a finished lock and is tested before parsing, as it is not a date.
  if (stored == "Comp") {
    Open("Rank Battle");
    return;
  }
  std::optional<Clock::time_point> start;
  if (!stored.empty()) {
    start = ParseTime(stored);
    if (!start)
      eng::Log::Warning("StartEndlessModel: \"{}\" holds \"{}\", not a date and time; the lock starts again now",
                        LastSignTime, stored);
  }
  if (!start) {
    // Floored before it is used, so this visit counts from the same moment that later visits read
    // back.
    start = time_point_cast<Clock::duration>(floor<seconds>(Now()));
    eng::Prefs::SetString(LastSignTime, FormatTime(*start));
  }
  m_lastSignTIme = *start;
  isShowTIme = true;
  // The countdown shows no negative totals, so -1 matches none and the first Update writes the
  // label.
  shownSeconds_ = -1;
}

void StartEndlessModel::OnEnable() {
  // Whatever goes wrong here, the button must not stay locked for good: it opens for this visit.
  try {
    EnableStep();
  } catch (const std::exception& e) {
    eng::Log::Error("StartEndlessModel: reading the endless lock failed: {}; the button opens", e.what());
    Open("Rank Battle");
  } catch (...) {
    eng::Log::Error("StartEndlessModel: reading the endless lock failed: unknown error; the button opens");
    Open("Rank Battle");
  }
}

void StartEndlessModel::Update() {
  if (!isShowTIme) return;
  const Clock::duration left = m_lastSignTIme + hours{24} - Now();
  interval = duration_cast<seconds>(left);
  // Tests the exact remainder, not the whole seconds: with half a second left, interval is already
  // 0 and the label reads 00:00:00, but the button stays locked.
  if (left <= Clock::duration::zero()) {
    Open("EndlessModel");
    eng::Prefs::SetString(LastSignTime, "Comp");
    return;
  }
  const long long total = interval.count();
  if (total == shownSeconds_) return;
  shownSeconds_ = total;
  // The hours, minutes and seconds components: with the clock moved back, whole days are not shown.
  char label[40];
  // 3661 seconds show as 01:01:01, and 90000 seconds, which is 25 hours, as 01:00:00.
  std::snprintf(label, sizeof label, "Rank Battle\n%02lld:%02lld:%02lld", total / 3600 % 24, total / 60 % 60,
                total % 60);
  if (eng::Text* t = m_text.Get()) t->SetText(label);
}

void StartEndlessModel::OnStartEndlessModel() { eng::SceneManager::LoadScene("EndlessModel"); }
