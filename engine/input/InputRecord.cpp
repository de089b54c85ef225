/*
 * Turns a stretch of play into versioned text and back, and drives both ends of it at run time.
 * While recording, Tap appends each event that Input applies, stamped with the current frame,
 * until StopRecording hands the list over. Format and Save write a recording out; Load and Parse
 * check a text strictly before it becomes one again. StartReplay then gives it to Feed, a hook
 * that queues the due events for Input each frame. Recorder and replay share the single State
 * behind S().
 */
#include "engine/input/InputRecord.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {
constexpr const char* kMagic = "leapling-input";
// The order must match InputEvent::Kind: Format uses the kind as an index here and Parse casts the
// index back. 'fdown', for example, is entry 3, which is FingerDown.
constexpr const char* kKinds[] = {"down",  "up",    "motion",  "fdown", "fup",   "fmotion",
                                  "cancel", "keydown", "keyup", "paddown", "padup", "padsgone"};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));
constexpr long kMaxFrames = 1L << 40;

struct State {
  bool recording = false;
  std::vector<InputRecording::Item> recorded;
  InputRecording replay;
  // Index of the first replay item not fed yet.
  size_t next = 0;
  // Zero means that no feeding hook is registered.
  int hook = 0;
};
State& S() {
  static State s;
  return s;
}

void Tap(const InputEvent& e) { S().recorded.push_back({Time::frameCount(), e}); }

// Relies on the items being in frame order, as Parse enforces, because the loop stops at the first
// one that is not due. The test is <= rather than ==, so an item whose frame has passed is fed
// late instead of blocking those behind it.
void Feed() {
  State& s = S();
  const long frame = Time::frameCount();
  while (s.next < s.replay.items.size() && s.replay.items[s.next].frame <= frame)
    Input::InjectEvent(s.replay.items[s.next++].event);
}

// The words are views into the caller's line and stay valid only until that string changes, so
// Parse splits again after each getline. Runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

bool Whole(std::string_view t, long long lo, long long hi, long long& out) {
  // Twenty characters hold the longest 64-bit value, -9223372036854775808.
  if (t.empty() || t.size() > 20) return false;
  std::string s(t);
  char* end = nullptr;
  // strtoll flags overflow through errno but does not clear it on success, so a stale value would
  // refuse a good number.
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The whole word, up to its last byte: a NUL inside it must not end the number early.
  if (errno || end != s.c_str() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Real(std::string_view t, float& out) {
  if (t.empty() || t.size() > 32) return false;
  std::string s(t);
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(s.c_str(), &end);
  // strtof also reads 'inf' and 'nan', which the last test refuses.
  if (errno || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The largest button number each kind may carry.
int MaxButton(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Down:
    case InputEvent::Up: return 2;
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: return int(Key::Count) - 1;
    case InputEvent::PadDown:
    case InputEvent::PadUp: return int(PadButton::Count) - 1;
    // The remaining kinds carry no button, so Parse accepts only 0 for them.
    default: return 0;
  }
}
}  // namespace

std::string InputRecord::Format(const InputRecording& r) {
  // Nine significant digits are enough to tell all floats apart, so a step of 1/60 is written as
  // 0.0166666675 and reads back as the same value.
  std::string t = fmt::format("{} {}\nseed {}\nscene {}\nsize {} {}\ndt {:.9g}\nframes {}\n", kMagic, kVersion, r.seed,
                              r.scene, r.width, r.height, r.fixedDt, r.frames);
  for (const auto& it : r.items) {
    const InputEvent& e = it.event;
    // A press of button 0 at (270, 480) in frame 12 becomes '12 down 0 0 270 480'.
    t += fmt::format("{} {} {} {} {:.9g} {:.9g}\n", it.frame, kKinds[int(e.kind)], e.button, e.finger, e.pos.x, e.pos.y);
  }
  return t;
}

bool InputRecord::Parse(const std::string& text, InputRecording& out, std::string& error) {
  out = InputRecording{};
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Empties out as well as setting the error, so a caller never gets a partly read recording.
  auto bad = [&](std::string what) {
    error = fmt::format("{}: {}", lineNo, what);
    out = InputRecording{};
    return false;
  };
  if (!std::getline(in, raw)) return error = "empty file, not an input recording", false;
  lineNo = 1;
  {
    auto w = Words(raw);
    if (w.size() != 2 || w[0] != kMagic) return bad("not a Leapling input recording (it must start with 'leapling-input 1')");
    long long v = 0;
    if (!Whole(w[1], 0, 1 << 30, v) || v != kVersion)
      return bad(fmt::format("recording version '{}' is not supported (this game reads version {})", w[1], kVersion));
  }
  bool seen[5] = {};
  long last = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto w = Words(raw);
    if (w.empty()) continue;
    long long n = 0;
    static constexpr std::string_view kHeaderKeys[5] = {"seed", "scene", "size", "dt", "frames"};
    for (int k = 0; k < 5; ++k) {
      if (w[0] != kHeaderKeys[k]) continue;
      // Besides refusing repeats, this fixes the header once events begin: the first event needs
      // all five keys, so none of them can appear after it.
      if (seen[k]) return bad(fmt::format("the header gives '{}' twice", w[0]));
    }
    if (w[0] == "seed") {
      uint64_t seed = 0;
      // from_chars covers the full unsigned 64-bit range, which Whole with its signed result
      // cannot. A wrong word count is turned into invalid_argument so that one test handles both
      // failures.
      auto [end, ec] = w.size() == 2 ? std::from_chars(w[1].data(), w[1].data() + w[1].size(), seed)
                                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
      if (ec != std::errc() || end != w[1].data() + w[1].size()) return bad("expected 'seed N'");
      out.seed = seed, seen[0] = true;
    } else if (w[0] == "scene") {
      // Taken from the raw line rather than the words, since a name may hold spaces: for 'scene
      // Sci-Fi City' the index moves from 5 to 6 and the rest is the name. Blanks at the end stay
      // part of it.
      size_t at = raw.find("scene") + 5;
      while (at < raw.size() && raw[at] == ' ') ++at;
      if (at >= raw.size()) return bad("expected 'scene NAME'");
      out.scene = raw.substr(at), seen[1] = true;
      for (unsigned char c : out.scene)
        if (c < 0x20 || c == 0x7f) return bad("a scene name holds no control characters");
    } else if (w[0] == "size") {
      long long wd = 0, ht = 0;
      if (w.size() != 3 || !Whole(w[1], 64, 8192, wd) || !Whole(w[2], 64, 8192, ht))
        return bad("expected 'size WIDTH HEIGHT' (64 to 8192 pixels)");
      out.width = int(wd), out.height = int(ht), seen[2] = true;
    } else if (w[0] == "dt") {
      if (w.size() != 2 || !Real(w[1], out.fixedDt) || out.fixedDt < 1e-4f || out.fixedDt > 0.16f)
        return bad("expected 'dt SECONDS' (0.0001 to 0.16)");
      seen[3] = true;
    } else if (w[0] == "frames") {
      if (w.size() != 2 || !Whole(w[1], 1, kMaxFrames, n)) return bad("expected 'frames N'");
      out.frames = long(n), seen[4] = true;
    } else {
      if (!(seen[0] && seen[1] && seen[2] && seen[3] && seen[4]))
        return bad("an event before the header's seed, scene, size, dt and frames");
      InputRecording::Item it;
      if (w.size() != 6) return bad("expected 'FRAME KIND BUTTON FINGER X Y'");
      if (!Whole(w[0], 0, kMaxFrames, n)) return bad(fmt::format("bad frame '{}'", w[0]));
      it.frame = long(n);
      // Equal frames are accepted, as several events can share one.
      if (it.frame < last) return bad("frames go backwards");
      if (it.frame > out.frames) return bad(fmt::format("frame {} is after the recording's end ({})", it.frame, out.frames));
      last = it.frame;
      int kind = -1;
      for (int k = 0; k < kKindCount; ++k)
        if (w[1] == kKinds[k]) kind = k;
      if (kind < 0) return bad(fmt::format("unknown event '{}'", w[1]));
      it.event.kind = InputEvent::Kind(kind);
      long long b = 0, f = 0;
      // The kind has to be known by now because it sets the limit: 2 for 'down' and 'up', 9 for
      // 'keydown'.
      if (!Whole(w[2], 0, MaxButton(it.event.kind), b)) return bad(fmt::format("bad button '{}' for '{}'", w[2], w[1]));
      if (!Whole(w[3], INT64_MIN, INT64_MAX, f)) return bad(fmt::format("bad finger '{}'", w[3]));
      if (!Real(w[4], it.event.pos.x) || !Real(w[5], it.event.pos.y)) return bad("bad position");
      it.event.button = int(b);
      it.event.finger = int64_t(f);
      out.items.push_back(it);
    }
  }
  // Catches a text without events, where the same check in the event branch never ran. A complete
  // header alone is a valid recording with no items.
  if (!(seen[0] && seen[1] && seen[2] && seen[3] && seen[4]))
    return bad("the header needs seed, scene, size, dt and frames");
  error.clear();
  return true;
}

// If the file cannot be opened, out keeps its old contents. An empty file reaches Parse as empty
// text and is refused there.
bool InputRecord::Load(const std::string& path, InputRecording& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return error = "cannot read " + path, false;
  std::ostringstream text;
  text << f.rdbuf();
  return Parse(text.str(), out, error);
}

bool InputRecord::Save(const std::string& path, const InputRecording& r, std::string& error) {
  std::string text = Format(r);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // The flush is part of the test because a failed write of buffered bytes would otherwise surface
  // only when the stream closes, too late to report.
  if (!f || !f.write(text.data(), std::streamsize(text.size())) || !f.flush()) return error = "cannot write " + path, false;
  return true;
}

void InputRecord::StartRecording() {
  State& s = S();
  s.recorded.clear();
  s.recorded.reserve(4096);
  s.recording = true;
  Input::SetTap(Tap);
}

std::vector<InputRecording::Item> InputRecord::StopRecording() {
  State& s = S();
  Input::SetTap(nullptr);
  s.recording = false;
  // Leaves the shared list empty, so a second call returns no events.
  return std::move(s.recorded);
}

// Items are compared with Time::frameCount() itself, not with frames since this call, so those at
// or below the current frame are all fed at the next hook run. A call during a replay swaps the
// recording, starts at its first item and keeps the hook.
void InputRecord::StartReplay(InputRecording r) {
  State& s = S();
  s.replay = std::move(r);
  s.next = 0;
  if (!s.hook) {
    s.hook = World::Get().AddHook(FramePhase::Input, [] { Feed(); });
    // Hooks run in registration order: sampling must come after the replay has fed this frame.
    if (Input::Installed()) Input::Install();
  }
}

void InputRecord::StopReplay() {
  State& s = S();
  if (s.hook) World::Get().RemoveHook(s.hook);
  // Zero lets the next StartReplay register the hook again and makes a second stop skip the
  // removal.
  s.hook = 0;
  s.replay = InputRecording{};
}

}  // namespace eng
