/*
 * Plays a text script of clicks, holds and key presses into Input as time passes. LoadFile reads
 * the text, Parse turns its lines into Actions, and Start stores the list and hooks Step into the
 * frame. Step runs the actions that have come due, keeping its place in the shared State with
 * next, at and holding. A click asks the locator for its position when it runs; if that finds
 * nothing, Fail ends the replay, so a caller has to read Failure() as well as Finished().
 */
#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace eng {

namespace {
// Frame times summed in floating point fall a hair short of round script times.
constexpr double kTimeEpsilon = 1e-4;

struct State {
  std::vector<ScriptedInput::Action> actions;
  size_t next = 0;
  double at = 0;         // script time of the next action, seconds from the start
  double startTime = 0;  // Time::unscaledTime() when the replay started
  bool holding = false;  // a hold has pressed and waits for its release
  // Empty unless a click has failed since the last Start.
  std::string failure;
  ScriptedInput::Locator locator;
  // Zero until the first Start; after that the hook stays and later starts reuse it.
  int hook = 0;
};

State& S() {
  static State s;
  return s;
}

// Dropping '\r' lets scripts with Windows line ends parse like others.
std::string_view Trim(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\r')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  return v;
}

// Returns views into the argument, so no word may outlive the line it was cut from.
std::vector<std::string_view> Words(std::string_view v) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    size_t j = i;
    while (j < v.size() && v[j] != ' ' && v[j] != '\t') ++j;
    if (j > i) out.push_back(v.substr(i, j - i));
    i = j;
  }
  return out;
}

// A finite number written in full (locale-independent).
bool Number(std::string_view w, float& out) {
  double d = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), d);
  // The number must reach the end of the word, so '2s' is refused; isfinite refuses 'inf' and
  // 'nan', which from_chars accepts.
  if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(d)) return false;
  out = float(d);
  return true;
}

// Top-left pixel coordinates of the script to the engine's lower-left origin.
Vector2 ToScreen(Vector2 topLeft) { return {topLeft.x, float(Screen::height()) - topLeft.y}; }

// Finished() turns true after this too, so only a non-empty failure tells a broken script from a
// completed one.
void Fail(std::string message) {
  State& s = S();
  Log::Error("input script: {}", message);
  s.failure = std::move(message);
  s.next = s.actions.size();  // stop replaying
}

void Step() {
  State& s = S();
  const double now = Time::unscaledTime() - s.startTime;
  // Several actions can run in one frame: those without a duration leave the due time unchanged,
  // so the next one is due at once. The epsilon lets a wait of 0.5 end on a frame whose summed
  // time reads 0.49999.
  while (s.next < s.actions.size() && s.at <= now + kTimeEpsilon) {
    const ScriptedInput::Action& a = s.actions[s.next];
    switch (a.kind) {
      case ScriptedInput::Action::Wait:
        // Counts from the scheduled time, not from now, so frame rounding does not add up: two
        // waits of 0.51 end at 1.02 even if the first was noticed at 0.5167.
        s.at += a.seconds;
        ++s.next;
        break;
      case ScriptedInput::Action::Press:
        // On a screen 960 pixels high, a script y of 100 becomes 860.
        Input::InjectPress(ToScreen(a.point));
        ++s.next;
        break;
      case ScriptedInput::Action::Release:
        Input::InjectRelease();
        ++s.next;
        break;
      case ScriptedInput::Action::Hold:
        // A hold is visited twice, and next moves on only at the second visit. If it is due at 1.0
        // for 0.5 seconds, it presses at 1.0 and moves the due time to 1.5, where it releases and
        // the following action becomes due.
        if (!s.holding) {
          Input::InjectPress(ToScreen(a.point));
          s.holding = true;
          s.at += a.seconds;
        } else {
          Input::InjectRelease();
          s.holding = false;
          ++s.next;
        }
        break;
      case ScriptedInput::Action::Key:
      case ScriptedInput::Action::Pad: {
        // Works in two visits like a hold: !holding is the down flag, true on the first and false
        // on the second. The kind decides which enum the stored button number belongs to.
        const bool key = a.kind == ScriptedInput::Action::Key;
        if (key)
          Input::InjectKey(eng::Key(a.button), !s.holding);
        else
          Input::InjectPadButton(PadButton(a.button), !s.holding);
        if (!s.holding) {
          s.holding = true;
          s.at += a.seconds;
        } else {
          s.holding = false;
          ++s.next;
        }
        break;
      }
      case ScriptedInput::Action::Click: {
        // Looked up only now, so the click meets the UI as it is at this moment. The locator
        // answers in lower-left coordinates, so the point does not go through ToScreen.
        std::optional<Vector2> p;
        if (s.locator) {
          // An exception from the locator is logged and leaves p empty, so it ends the script the
          // same way as an element that was not found.
          try {
            p = s.locator(a.path);
          } catch (const std::exception& e) {
            Log::Error("input script: finding {} failed: {}", a.path, e.what());
          }
        }
        if (!p) {
          Fail(fmt::format("line {}: no visible UI element {}", a.line, a.path));
          return;
        }
        // Down in this frame, up in the next: the queue spreads them.
        Input::InjectPress(*p);
        Input::InjectRelease();
        ++s.next;
        break;
      }
    }
  }
}
}  // namespace

// Checks the whole script before any of it runs; the first bad line empties out and ends the
// parse.
bool ScriptedInput::Parse(const std::string& text, std::vector<Action>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto bad = [&](const char* what) {
    error = fmt::format("{}: {}", lineNo, what);
    out.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    // The line is trimmed and not empty here, so there is at least one word and reading w[0] is
    // valid.
    std::vector<std::string_view> w = Words(line);
    std::string_view cmd = w[0];
    // The line number travels with the action so that a click failing during the replay can still
    // name its line.
    Action a{Action::Wait, {0, 0}, 0, {}, lineNo};
    if (cmd == "wait") {
      // A negative time would move the schedule backwards, so it is refused here and for hold, key
      // and pad.
      if (w.size() != 2 || !Number(w[1], a.seconds) || a.seconds < 0) return bad("expected 'wait SECONDS'");
      a.kind = Action::Wait;
    } else if (cmd == "press") {
      if (w.size() != 3 || !Number(w[1], a.point.x) || !Number(w[2], a.point.y)) return bad("expected 'press X Y'");
      a.kind = Action::Press;
    } else if (cmd == "release") {
      if (w.size() != 1) return bad("expected 'release'");
      a.kind = Action::Release;
    } else if (cmd == "hold") {
      if (w.size() != 4 || !Number(w[1], a.point.x) || !Number(w[2], a.point.y) || !Number(w[3], a.seconds) ||
          a.seconds < 0)
        return bad("expected 'hold X Y SECONDS'");
      a.kind = Action::Hold;
    } else if (cmd == "key" || cmd == "pad") {
      const bool key = cmd == "key";
      // Stays false for a wrong word count as well as for an unknown name, so one message covers
      // both, and w[2] is read only when it exists.
      bool named = false;
      if (w.size() == 3) {
        if (key) {
          if (auto k = KeyFromName(w[1])) a.button = int(*k), named = true;
        } else if (auto b = PadButtonFromName(w[1])) {
          a.button = int(*b), named = true;
        }
      }
      if (!named || !Number(w[2], a.seconds) || a.seconds < 0)
        return bad(key ? "expected 'key NAME SECONDS' (space, enter, escape, tab, up, down, left, right, f11, shift)"
                       : "expected 'pad NAME SECONDS' (a, b, x, y, back, start, up, down, left, right)");
      a.kind = key ? Action::Key : Action::Pad;
    } else if (cmd == "click") {
      // The path is the rest of the line: element names may hold spaces.
      std::string_view path = Trim(line.substr(cmd.size()));
      if (path.empty()) return bad("expected 'click PATH'");
      a.kind = Action::Click;
      // Has to be a copy, because the view points into raw, which the next getline overwrites.
      a.path = std::string(path);
    } else {
      error = fmt::format("{}: unknown action '{}' (expected wait, press, release, hold, click, key or pad)", lineNo, cmd);
      out.clear();
      return false;
    }
    out.push_back(std::move(a));
  }
  error.clear();
  return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << f.rdbuf();
  // Parsed into a local list first, so a bad script leaves a replay that is already running
  // untouched.
  std::vector<Action> actions;
  if (!Parse(text.str(), actions, error)) return false;
  Start(std::move(actions));
  return true;
}

void ScriptedInput::Start(std::vector<Action> actions) {
  State& s = S();
  s.actions = std::move(actions);
  s.next = 0;
  s.at = 0;
  s.holding = false;
  s.failure.clear();
  // Script times count from this moment, whatever the clock already shows.
  s.startTime = Time::unscaledTime();
  if (!s.hook) {
    s.hook = World::Get().AddHook(FramePhase::Input, [] { Step(); });
    // Hooks run in registration order: sampling must come after the script has fed this frame.
    if (Input::Installed()) Input::Install();
  }
}

// Also true before the first Start, when the list is empty. After a final click it is true while
// the release still waits in Input's queue for the next frame.
bool ScriptedInput::Finished() {
  State& s = S();
  return s.next >= s.actions.size();
}

const std::string& ScriptedInput::Failure() { return S().failure; }

// Start leaves the locator alone and Step reads it at each click, so it can be set before or after
// the replay starts.
void ScriptedInput::SetLocator(Locator locator) { S().locator = std::move(locator); }

}  // namespace eng
