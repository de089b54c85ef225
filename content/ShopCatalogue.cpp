/*
 * Builds the lists of skins and dances the shops sell from JSON text and publishes them to the
 * game. ReadShopCatalogue splits the document into two sections, and ReadSkins and ReadDances
 * filter each one entry by entry, adding the default item if it is absent. RegisterShopCatalogue
 * chooses the text, stores the result in the single catalogue held by InUse, and passes its
 * identifiers to the game's Catalogue. Templates and music must be registered before that, because
 * entries are checked against them.
 */
#include "content/ShopCatalogue.h"
#include "content/CatalogueText.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/templates/Characters.h"
#include "content/templates/ShopTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/Catalogue.h"
#include "game/core/PlayerPrefsController.h"

namespace content {
namespace {

using nlohmann::json;

constexpr std::string_view kDefaultSkinName = "Spaceman";

// Stands in when the file gives no usable skin or leaves the default out. The path comes from
// PlayerPrefsController, so the shop and the saved choice agree on which skin is the default.
Skins DefaultSkin() {
  Skins s;
  s.templatePath = std::string(PlayerPrefsController::DefaultModelPath);
  s.Name = std::string(kDefaultSkinName);
  s.skinPrice = 0;
  s.skinImg = CharacterPortrait(s.templatePath);
  return s;
}

Dance DefaultDance() {
  Dance d;
  d.DanceName = std::string(PlayerPrefsController::DefaultDance);
  d.DancePrice = 0;
  d.DanceImg = DancePicture(d.DanceName);
  return d;
}

// Missing, not a string and empty all give nullopt, so callers need one test for the three cases.
std::optional<std::string> Text(const json& e, const char* key) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// Reads through 64 bits so that the range can be tested before narrowing: 2147483647 is accepted,
// 2147483648 is refused and does not wrap to a negative price.
std::optional<int32_t> Count(const json& e, const char* key) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t v = it->get<int64_t>();
  if (v < 0 || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return int32_t(v);
}

// Saved lists test membership by substring, so one identifier inside another would make owning the longer
// one own the shorter too.
bool Overlaps(const std::vector<std::string>& taken, const std::string& id, std::string& with) {
  // Both directions are tested, since either text may be the longer: with "Player/P_1" taken,
  // "Player/P_10" is refused, and the reverse. Equal texts match too, so this also stops
  // duplicates.
  for (const std::string& t : taken)
    if (t.find(id) != std::string::npos || id.find(t) != std::string::npos) {
      with = t;
      return true;
    }
  return false;
}

bool KnownDance(const std::string& name) {
  for (const DanceMove& m : DanceMoves())
    if (m.name == name) return true;
  return false;
}

// A null section means the caller has already logged the problem, so only the default skin is
// added, without another warning. The returned list holds at least one skin.
std::shared_ptr<SelectModel> ReadSkins(const json* section) {
  auto model = std::make_shared<SelectModel>();
  std::vector<std::string> taken;
  if (section && section->is_array()) {
    for (size_t i = 0; i < section->size(); ++i) {
      const json& e = (*section)[i];
      auto skip = [i](const std::string& why) { eng::Log::Warning("catalogue: skin {} skipped: {}", i, why); };
      if (!e.is_object()) { skip("not an object"); continue; }
      auto path = Text(e, "templatePath");
      auto name = Text(e, "Name");
      auto price = Count(e, "skinPrice");
      if (!path) { skip("\"templatePath\" is not a non-empty text"); continue; }
      if (!name) { skip("\"Name\" is not a non-empty text"); continue; }
      if (!price) { skip("\"skinPrice\" is not a whole number of coins from 0"); continue; }
      // Starts at 0 so that leaving the field out is fine; a field that is present but wrong makes
      // this empty, and the entry is skipped.
      std::optional<int32_t> scene = 0;
      if (e.contains("sceneNumber")) scene = Count(e, "sceneNumber");
      if (!scene) { skip("\"sceneNumber\" is not a whole number from 0"); continue; }
      if (!eng::Resources::HasTemplate(*path)) { skip("no model template at \"" + *path + "\""); continue; }
      std::string with;
      if (Overlaps(taken, *path, with)) { skip("\"" + *path + "\" overlaps \"" + with + "\""); continue; }
      Skins s;
      s.skinImg = CharacterPortrait(*path);
      s.skinPrice = *price;
      s.sceneNumber = *scene;
      s.templatePath = *path;
      s.Name = *name;
      // Only accepted skins are remembered, so a skipped entry cannot block a later one. Of two
      // overlapping entries, the earlier one that passes is kept.
      taken.push_back(*path);
      model->Skins.push_back(std::move(s));
    }
  } else if (section) {
    eng::Log::Warning("catalogue: \"skins\" is not a list; the shop offers the default skin only");
  }
  if (model->Skins.empty()) {
    if (section && section->is_array())
      eng::Log::Warning("catalogue: no usable skin; the shop offers the default skin only");
    model->Skins.push_back(DefaultSkin());
  } else if (model->Skins.front().templatePath != PlayerPrefsController::DefaultModelPath) {
    bool found = false;
    // A default skin found further down stays where the file put it; it is inserted at the front
    // only when it is absent.
    for (const Skins& s : model->Skins) found = found || s.templatePath == PlayerPrefsController::DefaultModelPath;
    if (!found) {
      eng::Log::Warning("catalogue: the default skin \"{}\" is missing; it is added first",
                        PlayerPrefsController::DefaultModelPath);
      model->Skins.insert(model->Skins.begin(), DefaultSkin());
    }
  }
  return model;
}

// Works like ReadSkins, but an entry must name a move from DanceMoves and have a clip under
// "Music/" with exactly the same name.
std::shared_ptr<SelectDance> ReadDances(const json* section) {
  auto dances = std::make_shared<SelectDance>();
  std::vector<std::string> taken;
  if (section && section->is_array()) {
    for (size_t i = 0; i < section->size(); ++i) {
      const json& e = (*section)[i];
      auto skip = [i](const std::string& why) { eng::Log::Warning("catalogue: dance {} skipped: {}", i, why); };
      if (!e.is_object()) { skip("not an object"); continue; }
      auto name = Text(e, "DanceName");
      auto price = Count(e, "DancePrice");
      if (!name) { skip("\"DanceName\" is not a non-empty text"); continue; }
      if (!price) { skip("\"DancePrice\" is not a whole number of coins from 0"); continue; }
      if (!KnownDance(*name)) { skip("the characters have no dance \"" + *name + "\""); continue; }
      // Loads the clip to prove it exists, so the dance music has to be registered before the
      // catalogue is read.
      if (!eng::Resources::Load<eng::AudioClip>("Music/" + *name)) {
        skip("no music at \"Music/" + *name + "\"");
        continue;
      }
      std::string with;
      if (Overlaps(taken, *name, with)) { skip("\"" + *name + "\" overlaps \"" + with + "\""); continue; }
      Dance d;
      d.DanceImg = DancePicture(*name);
      d.DancePrice = *price;
      d.DanceName = *name;
      taken.push_back(*name);
      dances->DanceList.push_back(std::move(d));
    }
  } else if (section) {
    eng::Log::Warning("catalogue: \"dances\" is not a list; the shop offers the default dance only");
  }
  if (dances->DanceList.empty()) {
    if (section && section->is_array())
      eng::Log::Warning("catalogue: no usable dance; the shop offers the default dance only");
    dances->DanceList.push_back(DefaultDance());
  } else {
    bool found = false;
    for (const Dance& d : dances->DanceList) found = found || d.DanceName == PlayerPrefsController::DefaultDance;
    if (!found) {
      eng::Log::Warning("catalogue: the default dance \"{}\" is missing; it is added first",
                        PlayerPrefsController::DefaultDance);
      dances->DanceList.insert(dances->DanceList.begin(), DefaultDance());
    }
  }
  return dances;
}

// The one catalogue shared by RegisterShopCatalogue and CurrentShopCatalogue. It starts with empty
// lists, not null pointers, so reading it early finds no items but can still follow both pointers.
ShopCatalogue& InUse() {
  static ShopCatalogue c{std::make_shared<SelectModel>(), std::make_shared<SelectDance>()};
  return c;
}

}  // namespace

ShopCatalogue ReadShopCatalogue(std::string_view text) {
  // The last argument turns exceptions off: broken text gives a discarded value, tested on the
  // next line.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::Log::Error("catalogue: not a JSON object; the shops offer the default skin and dance only");
    return {ReadSkins(nullptr), ReadDances(nullptr)};
  }
  // Returns a pointer into doc, not a copy, so it is valid only while doc lives; both reads finish
  // before this function returns.
  auto section = [&doc](const char* key) -> const json* {
    auto it = doc.find(key);
    if (it == doc.end()) {
      eng::Log::Warning("catalogue: no \"{}\" section", key);
      return nullptr;
    }
    return &*it;
  };
  return {ReadSkins(section("skins")), ReadDances(section("dances"))};
}

void RegisterShopCatalogue() {
  std::string text(CatalogueText());
  // An unset or empty variable keeps the built-in text. A file that opens replaces that text
  // completely: if it is not a JSON object, the shops get the default items and do not go back to
  // the built-in catalogue.
  if (const char* path = std::getenv("LEAPLING_CATALOGUE"); path && *path) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream s;
      s << in.rdbuf();
      text = s.str();
      eng::Log::Info("catalogue: read from \"{}\"", path);
    } else {
      eng::Log::Warning("catalogue: cannot read \"{}\"; using the built-in catalogue", path);
    }
  }
  InUse() = ReadShopCatalogue(text);
  // Collected from the finished lists, not from the file, so default items that were added are
  // included and skipped entries are not.
  std::vector<std::string> paths, names;
  for (const Skins& s : InUse().skins->Skins) paths.push_back(s.templatePath);
  for (const Dance& d : InUse().dances->DanceList) names.push_back(d.DanceName);
  Catalogue::SetModelPaths(std::move(paths));
  Catalogue::SetDanceNames(std::move(names));
}

const ShopCatalogue& CurrentShopCatalogue() { return InUse(); }

// The catalogue comes last: if it were read before the music is registered, ReadDances would skip
// the dances whose clips are not there yet.
void RegisterShops() {
  RegisterDanceMusic();
  RegisterShopTemplates();
  RegisterShopCatalogue();
}

}  // namespace content
