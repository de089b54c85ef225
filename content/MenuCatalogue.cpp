/*
 * Turns the catalogue's JSON text into the start menu's map requirements and sign-in rewards.
 * Parse begins with a full set of built-in values and lets TakeMaps and TakeSignIn overwrite
 * single entries, so the result is complete whatever the text holds. Both read an entry into a
 * local copy and store it only once every needed field has passed, which keeps half-read entries
 * out. Current does this once for the compiled-in text and shares the result.
 */
#include "content/MenuCatalogue.h"

#include <nlohmann/json.hpp>

#include "content/CatalogueText.h"
#include "engine/core/Log.h"
#include "game/progression/MapData.h"

namespace content {
namespace {
using nlohmann::json;

constexpr int kMaxCount = 1'000'000;
constexpr int kMaxIcons = 50;

// A whole number in 0..max under key, into out; false (and out unchanged) otherwise.
bool Count(const json& o, const char* key, int max, int& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return false;
  // An unsigned JSON number too big for long long turns negative here and fails the range test. A
  // number written 2.0 has already been refused, as it is not stored as an integer.
  const long long v = it->get<long long>();
  if (v < 0 || v > max) return false;
  out = int(v);
  return true;
}

// Reads one reward object, in which all three fields are required. The flight bounds are
// inclusive: 0.05 and 5 pass, 5.01 does not. Until the last check passes, out is untouched.
bool ReadGrant(const json& o, const char* key, SignSystem::Grant& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_object()) return false;
  SignSystem::Grant g;
  auto f = it->find("flight");
  if (!Count(*it, "icons", kMaxIcons, g.icons) || !Count(*it, "amount", kMaxCount, g.amount) || f == it->end() ||
      !f->is_number())
    return false;
  const double flight = f->get<double>();
  if (!(flight >= 0.05 && flight <= 5)) return false;
  g.time = float(flight);
  out = g;
  return true;
}

// Entries are matched by name, so their order in the file is free; if a map is listed twice, the
// later well-formed entry wins.
void TakeMaps(const json& maps, MenuCatalogue& c) {
  if (!maps.is_array()) {
    eng::Log::Error("catalogue: \"maps\" is not a list; the built-in maps stay");
    return;
  }
  for (size_t i = 0; i < maps.size(); ++i) {
    const json& m = maps[i];
    auto name = m.is_object() ? m.find("name") : m.end();
    if (!m.is_object() || name == m.end() || !name->is_string()) {
      eng::Log::Error("catalogue: maps entry {} has no name; ignored", i);
      continue;
    }
    const std::string n = name->get<std::string>();
    MapRequirement* slot = nullptr;
    for (MapRequirement& r : c.maps)
      if (r.name == n) slot = &r;
    if (!slot) {
      eng::Log::Error("catalogue: maps entry {} names \"{}\", not a theme map; ignored", i, n);
      continue;
    }
    // Starts from zeros, not from the built-in values, so an entry must give all four numbers: one
    // with only "coins" is refused and does not change the price alone.
    MapRequirement r{n};
    if (!Count(m, "stars", kMaxCount, r.stars) || !Count(m, "oilDrums", kMaxCount, r.oilDrums) ||
        !Count(m, "tools", kMaxCount, r.tools) || !Count(m, "coins", kMaxCount, r.coins)) {
      eng::Log::Error("catalogue: map \"{}\" needs whole \"stars\", \"oilDrums\", \"tools\" and \"coins\" from 0 to {}; "
                      "the built-in requirements stay", n, kMaxCount);
      continue;
    }
    *slot = r;
  }
}

void TakeSignIn(const json& rows, MenuCatalogue& c) {
  if (!rows.is_array()) {
    eng::Log::Error("catalogue: \"signIn\" is not a list; the built-in rewards stay");
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& r = rows[i];
    int day = 0;
    // Count accepts 0 as well, hence the extra test for days below 1.
    if (!r.is_object() || !Count(r, "day", SignSystem::kDays, day) || day < 1) {
      eng::Log::Error("catalogue: signIn entry {} has no \"day\" from 1 to {}; ignored", i, SignSystem::kDays);
      continue;
    }
    // A missing or non-text reward becomes an empty string, which matches no kind below and so
    // ends in the error branch.
    auto kind = r.find("reward");
    const std::string k = kind != r.end() && kind->is_string() ? kind->get<std::string>() : std::string();
    SignSystem::Day d;
    if (k == "achievement") {
      // An achievement day needs no "single" or "double"; if the file gives them, they are not
      // read.
      d.achievement = true;
    } else {
      if (k == "coins")
        d.type = RewardType::COIN;
      else if (k == "oilDrums")
        d.type = RewardType::OLL;
      else if (k == "tools")
        d.type = RewardType::TOOL;
      else {
        eng::Log::Error("catalogue: signIn day {} rewards \"{}\", not coins, tools, oilDrums or achievement; the "
                        "built-in day stays", day, k);
        continue;
      }
      if (!ReadGrant(r, "single", d.single) || !ReadGrant(r, "double", d.twice)) {
        eng::Log::Error("catalogue: signIn day {} needs \"single\" and \"double\", each with whole \"icons\" (0 to {}), "
                        "\"amount\" (0 to {}) and \"flight\" seconds (0.05 to 5); the built-in day stays",
                        day, kMaxIcons, kMaxCount);
        continue;
      }
    }
    // Days count from 1 and the array from 0: day 1 goes to index 0.
    c.signIn[size_t(day - 1)] = d;
  }
}
}  // namespace

MenuCatalogue MenuCatalogue::BuiltIn() {
  MenuCatalogue c;
  c.maps = {MapRequirement{std::string(MapData::SCiFI), 0, 0, 0, 0},
            MapRequirement{std::string(MapData::WinterFall), 2, 5, 5, 300},
            MapRequirement{std::string(MapData::Western), 4, 10, 10, 800},
            MapRequirement{std::string(MapData::Pirate), 6, 15, 15, 1500}};
  c.signIn = SignSystem::DefaultDays();
  return c;
}

MenuCatalogue MenuCatalogue::Parse(std::string_view text) {
  MenuCatalogue c = BuiltIn();
  json file;
  try {
    file = json::parse(text);
  } catch (const std::exception& e) {
    eng::Log::Error("catalogue is not JSON ({}); the built-in maps and sign-in rewards stay", e.what());
    return c;
  }
  if (!file.is_object()) {
    eng::Log::Error("catalogue is not one JSON object; the built-in maps and sign-in rewards stay");
    return c;
  }
  // An absent section is not logged here; its built-in values simply stay.
  if (auto it = file.find("maps"); it != file.end()) TakeMaps(*it, c);
  if (auto it = file.find("signIn"); it != file.end()) TakeSignIn(*it, c);
  return c;
}

// Uses the compiled-in text only, so the LEAPLING_CATALOGUE file that the shops accept does not
// change the menu.
const MenuCatalogue& MenuCatalogue::Current() {
  static const MenuCatalogue c = Parse(CatalogueText());
  return c;
}

}  // namespace content
