#include "content/Tuning.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace content {

namespace {
using nlohmann::json;

enum class Kind { Number, Whole, Vec3, Colour, Colours };

struct Entry {
  std::string_view key;
  Kind kind;
  double number = 0;                 // Number, Whole
  std::array<double, 3> vec{};       // Vec3
  double min = 0, max = 0;           // Number, Whole, each part of a Vec3; least and most colours of Colours
  uint32_t rgb = 0;                  // Colour, as 0xRRGGBB
  std::span<const uint32_t> rgbs{};  // Colours
};

constexpr Entry Number(std::string_view key, double value, double min, double max) {
  return {.key = key, .kind = Kind::Number, .number = value, .min = min, .max = max};
}
constexpr Entry Whole(std::string_view key, double value, double min, double max) {
  return {.key = key, .kind = Kind::Whole, .number = value, .min = min, .max = max};
}
constexpr Entry Vec3(std::string_view key, std::array<double, 3> value, double min, double max) {
  return {.key = key, .kind = Kind::Vec3, .vec = value, .min = min, .max = max};
}
constexpr Entry Colour(std::string_view key, uint32_t rgb) { return {.key = key, .kind = Kind::Colour, .rgb = rgb}; }
constexpr Entry Colours(std::string_view key, std::span<const uint32_t> rgbs, double least, double most) {
  return {.key = key, .kind = Kind::Colours, .min = least, .max = most, .rgbs = rgbs};
}

constexpr uint32_t kPlatformTints[] = {0xF7B7A3, 0xA8D8EA, 0xFFE3A3, 0xB8E0C2, 0xD7C0F0, 0xF3C6D9};
// The floor's colour steps through a level, warming towards its end.
constexpr uint32_t kFloorColours[] = {0xD3CCF0, 0xC2E5D3, 0xF3D2C1, 0xBCD9F2, 0xEDC6DA, 0xF2E2AE};

// Distances in world units, times in seconds, angles in degrees. The ranges keep a run winnable with the other
// values at their defaults: platforms stand 6.25 to 8.75 units apart (the win platform 5 or 7.5), so the
// longest charge must carry past 10 units and the shortest must stay short of 5; the bot wins at both ends of
// every range.
constexpr Entry kEntries[] = {
    // The platforms.
    Number("ground._distance", 0.5, 0.05, 1.6),     // perfect radius; 1.6 is half the platform
    Number("ground._minDistance", 1.45, 0.1, 2.5),  // coin radius; 2.5 reaches the corners
    Number("ground._downForce", 0.12, 0, 0.3),      // rest height and depth of the dip; deeper drops the player
    Number("ground._hideSelfTime", 3.0, 0.5, 10),   // seconds before a left platform returns to the pool
    Number("ground._maxTime", 2.0, 0.5, 5),         // charge seconds of the deepest squash
    Number("ground.height", 1.2, 0.2, 4),           // above the fail area at its highest
    Number("ground.size", 3.2, 1.5, 5),             // leaves a gap to the nearest platform at 6.25
    Number("ground.winSize", 3.8, 1.5, 5),
    // The player's jump and body.
    Number("player._maxTimer", 2.0, 1.5, 5),    // the longest charge must carry past 10 units
    Number("player._jumpForce", 7.2, 5.5, 14),  // 5.5 carries 12 units at most; 14 hops 0.74 at least
    Number("player._g", 10.0, 0, 25),           // newtons of extra downward pull in flight
    Number("player._upForce", 1.0, 0.6, 3),
    Number("player.mass", 1.0, 0.4, 10),  // kg; the extra pull acts on it
    Number("player.radius", 0.32, 0.25, 0.8),  // at 0.1, 2 of 10 first runs hung on a landing
    Number("player.height", 1.3, 0.5, 3),
    Number("player.friction", 2.0, 0.5, 10),  // less lets landings slide off the edge
    // Platforms drop in from this height above their place.
    Number("generator.Hight", 4.0, 0, 20),
    Number("world.gravity", -9.81, -25, -4),        // m/s² along y
    Number("world.failAreaDepth", -6.0, -50, -3),   // below the lowest platform bottom
    Number("camera.fieldOfView", 42.0, 10, 120),    // degrees, vertical
    Number("camera.distance", 21.0, 5, 100),        // the far plane is at 200
    Number("camera.pitch", 40.0, 10, 89),
    Number("camera.yaw", -45.0, -180, 180),
    Number("camera.testFollowSpeed", 3.0, 0.1, 50),
    Number("aimLine.TargetSpeed", 4.5, 0, 50),
    Whole("aimLine._pathPointCount", 24, 2, 256),  // the line's points are kept for the whole run
    Number("aimLine.width", 0.13, 0.01, 1),
    // The look of the scene.
    Colour("look.sky", 0xDDEBF7),
    Colour("look.fog", 0xDDEBF7),
    Number("look.fogStart", 22.0, 0, 500),
    Number("look.fogEnd", 60.0, 1, 1000),
    Colour("look.ambient", 0x9FA8C0),
    Colour("look.light", 0xFFF4E6),
    Vec3("look.lightEuler", {50.0, -30.0, 0.0}, -360, 360),
    Colour("look.floor", 0xC9D6EA),
    Colours("look.floorColours", kFloorColours, 1, 16),
    Colours("look.platforms", kPlatformTints, 1, 16),
    Colour("look.winPlatform", 0xFFD36E),
    Colour("look.player", 0x5B6CFF),
    Colour("look.playerSkin", 0xFFD9B8),
};

constexpr bool DefaultsLieInTheirRanges() {
  for (const Entry& s : kEntries) {
    if (s.min > s.max) return false;
    if ((s.kind == Kind::Number || s.kind == Kind::Whole) && !(s.number >= s.min && s.number <= s.max)) return false;
    if (s.kind == Kind::Vec3)
      for (double v : s.vec)
        if (!(v >= s.min && v <= s.max)) return false;
    if (s.kind == Kind::Colours && !(double(s.rgbs.size()) >= s.min && double(s.rgbs.size()) <= s.max)) return false;
  }
  return true;
}
static_assert(DefaultsLieInTheirRanges());

struct Value {
  double number = 0;
  std::array<double, 3> vec{};
  uint32_t rgb = 0;
  std::vector<uint32_t> rgbs;
};

Value DefaultOf(const Entry& s) { return {s.number, s.vec, s.rgb, {s.rgbs.begin(), s.rgbs.end()}}; }

struct State {
  std::vector<Value> values;  // one per entry of kEntries
  bool loaded = false;
};

const Entry* Find(std::string_view key) {
  for (const Entry& s : kEntries)
    if (s.key == key) return &s;
  return nullptr;
}
size_t IndexOf(const Entry& s) { return size_t(&s - kEntries); }

bool IsSection(std::string_view path) {
  for (const Entry& s : kEntries)
    if (s.key.size() > path.size() && s.key.starts_with(path) && s.key[path.size()] == '.') return true;
  return false;
}

bool ParseColour(const json& v, uint32_t& out) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 8 || s[0] != '0' || s[1] != 'x' || s.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
    return false;
  out = uint32_t(std::strtoul(s.c_str() + 2, nullptr, 16));
  return true;
}

bool InRange(const Entry& s, double v) { return v >= s.min && v <= s.max; }  // false for NaN too

// Takes v as the value of s, or logs why not (the default stays).
void Take(const Entry& s, const json& v, Value& out) {
  auto malformed = [&](const char* expected) {
    eng::Log::Error("tuning value {} is malformed ({} expected); using the default", s.key, expected);
  };
  auto outside = [&](const json& bad) {
    eng::Log::Error("tuning value {} = {} is outside [{}, {}]; using the default", s.key, bad.dump(), s.min, s.max);
  };
  switch (s.kind) {
    case Kind::Number:
    case Kind::Whole: {
      if (!v.is_number()) return malformed(s.kind == Kind::Whole ? "a whole number" : "a number");
      const double d = v.get<double>();
      if (!InRange(s, d)) return outside(v);
      if (s.kind == Kind::Whole && d != std::floor(d)) return malformed("a whole number");
      out.number = d;
      return;
    }
    case Kind::Vec3: {
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        return malformed("three numbers");
      std::array<double, 3> parts{};
      for (size_t i = 0; i < 3; ++i) {
        parts[i] = v[i].get<double>();
        if (!InRange(s, parts[i])) return outside(v);
      }
      out.vec = parts;
      return;
    }
    case Kind::Colour: {
      uint32_t rgb = 0;
      if (!ParseColour(v, rgb)) return malformed("\"0xRRGGBB\"");
      out.rgb = rgb;
      return;
    }
    case Kind::Colours: {
      if (!v.is_array() || !InRange(s, double(v.size())))
        return malformed(fmt::format("a list of {} to {} \"0xRRGGBB\"", s.min, s.max).c_str());
      std::vector<uint32_t> rgbs(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!ParseColour(v[i], rgbs[i])) return malformed(fmt::format("a list of {} to {} \"0xRRGGBB\"", s.min, s.max).c_str());
      out.rgbs = std::move(rgbs);
      return;
    }
  }
}

// Takes every value of one object of the file; prefix is the path of that object ("" or "ground.").
void TakeObject(const json& object, const std::string& prefix, State& st) {
  for (const auto& [name, v] : object.items()) {
    if (name == "_comment") continue;  // a note for whoever edits the file
    const std::string path = prefix + name;
    if (const Entry* s = Find(path)) {
      Take(*s, v, st.values[IndexOf(*s)]);
    } else if (IsSection(path)) {
      if (v.is_object())
        TakeObject(v, path + ".", st);
      else
        eng::Log::Error("tuning section {} is not an object; its values keep their defaults", path);
    } else {
      eng::Log::Warning("tuning key {} is unknown and ignored (misspelt?)", path);
    }
  }
}

void Defaults(State& st) {
  st.loaded = true;
  st.values.clear();
  for (const Entry& e : kEntries) st.values.push_back(DefaultOf(e));
}

// Takes the values of a tuning file's text; source names the file in the log lines.
void TakeText(const std::string& text, std::string_view source, State& st) {
  json file;
  try {
    file = json::parse(text);
  } catch (const std::exception& e) {
    eng::Log::Error("tuning file {} is not usable ({}); using the built-in values", source, e.what());
    return;
  }
  if (!file.is_object()) {
    eng::Log::Error("tuning file {} is not one JSON object (it holds {}); using the built-in values", source,
                    file.type_name());
    return;
  }
  TakeObject(file, "", st);
  eng::Log::Info("tuning read from {}", source);
}

State& S() {
  static State s;
  if (!s.loaded) {
    Defaults(s);
    if (const char* path = std::getenv("LEAPLING_TUNING"); path && *path) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      if (!in)
        eng::Log::Error("tuning file {} is not usable (cannot read the file); using the built-in values", path);
      else
        TakeText(text.str(), path, s);
    }
  }
  return s;
}

// The entry and the active value of a key of the expected kind; null (and a log line) for a key the table lacks.
const Value* Lookup(std::string_view path, Kind kind, Kind alsoOk) {
  State& st = S();
  const Entry* s = Find(path);
  if (!s || (s->kind != kind && s->kind != alsoOk)) {
    eng::Log::Error("tuning value {} is not in the tuning table (or not of this kind)", path);
    assert(!"a tuning key the table lacks");
    return nullptr;
  }
  return &st.values[IndexOf(*s)];
}
}  // namespace

float Tuning::Float(std::string_view path) {
  const Value* v = Lookup(path, Kind::Number, Kind::Whole);
  return v ? float(v->number) : 0.0f;
}

eng::Vector3 Tuning::Vec3(std::string_view path) {
  const Value* v = Lookup(path, Kind::Vec3, Kind::Vec3);
  return v ? eng::Vector3(float(v->vec[0]), float(v->vec[1]), float(v->vec[2])) : eng::Vector3(0);
}

eng::Color Tuning::Colour(std::string_view path) {
  const Value* v = Lookup(path, Kind::Colour, Kind::Colour);
  return v ? eng::Color::Hex(v->rgb) : eng::Color::White();
}

std::vector<eng::Color> Tuning::Colours(std::string_view path) {
  const Value* v = Lookup(path, Kind::Colours, Kind::Colours);
  std::vector<eng::Color> out;
  if (!v) return {eng::Color::White()};
  for (uint32_t rgb : v->rgbs) out.push_back(eng::Color::Hex(rgb));
  return out;
}

void Tuning::Reload() {
  S().loaded = false;
  S();
}

void Tuning::ReloadFromText(const std::string& text, std::string_view source) {
  State& st = S();
  Defaults(st);
  TakeText(text, source, st);
}

std::vector<std::string_view> Tuning::Keys() {
  std::vector<std::string_view> keys;
  for (const Entry& s : kEntries) keys.push_back(s.key);
  return keys;
}

std::optional<Tuning::Range> Tuning::RangeOf(std::string_view path) {
  const Entry* s = Find(path);
  if (!s || s->kind == Kind::Colour || s->kind == Kind::Colours) return std::nullopt;
  return Range{s->min, s->max};
}

}  // namespace content
