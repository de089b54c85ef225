#include "content/Tuning.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace content {
extern const char* const kBuiltInTuning;  // generated from data/tuning.json at build time

namespace {
using nlohmann::json;

struct State {
  json builtIn;
  json active;
  bool loaded = false;
};
State& S() {
  static State s;
  if (!s.loaded) {
    s.loaded = true;
    s.builtIn = json::parse(kBuiltInTuning);
    s.active = s.builtIn;
    if (const char* path = std::getenv("LEAPLING_TUNING"); path && *path) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      try {
        if (!in) throw std::runtime_error("cannot read the file");
        s.active = json::parse(text.str());
        eng::Log::Info("tuning read from {}", path);
      } catch (const std::exception& e) {
        eng::Log::Error("tuning file {} is not usable ({}); using the built-in values", path, e.what());
      }
    }
  }
  return s;
}

const json* Lookup(const json& root, std::string_view path) {
  const json* cur = &root;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string key(path.substr(0, dot));
    if (!cur->is_object() || !cur->contains(key)) return nullptr;
    cur = &(*cur)[key];
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return cur;
}

// The value at path in the active file if it has the right shape, else the built-in one.
template <class Check>
const json& Pick(std::string_view path, Check ok) {
  State& s = S();
  if (const json* v = Lookup(s.active, path); v && ok(*v)) return *v;
  const json* b = Lookup(s.builtIn, path);
  if (!b || !ok(*b)) {
    eng::Log::Error("tuning value {} is missing from the built-in file", path);
    static const json zero = 0;
    return zero;
  }
  if (&s.active != &s.builtIn && Lookup(s.active, path)) eng::Log::Warning("tuning value {} is malformed; using the built-in value", path);
  return *b;
}

eng::Color ParseColour(const json& v) {
  unsigned rgb = unsigned(std::strtoul(v.get<std::string>().c_str() + 2, nullptr, 16));
  return eng::Color::Hex(rgb);
}
bool IsColour(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return s.size() == 8 && s[0] == '0' && s[1] == 'x' && s.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}
}  // namespace

float Tuning::Float(std::string_view path) {
  const json& v = Pick(path, [](const json& j) { return j.is_number() && std::isfinite(j.get<double>()); });
  return v.is_number() ? v.get<float>() : 0.0f;
}

eng::Vector3 Tuning::Vec3(std::string_view path) {
  const json& v = Pick(path, [](const json& j) {
    return j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number();
  });
  if (!v.is_array()) return {0, 0, 0};
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

eng::Color Tuning::Colour(std::string_view path) {
  const json& v = Pick(path, IsColour);
  return IsColour(v) ? ParseColour(v) : eng::Color::White();
}

std::vector<eng::Color> Tuning::Colours(std::string_view path) {
  const json& v = Pick(path, [](const json& j) {
    if (!j.is_array() || j.empty()) return false;
    for (auto& e : j)
      if (!IsColour(e)) return false;
    return true;
  });
  std::vector<eng::Color> out;
  if (v.is_array())
    for (auto& e : v) out.push_back(ParseColour(e));
  return out;
}

void Tuning::Reload() { S().loaded = false; S(); }

}  // namespace content
