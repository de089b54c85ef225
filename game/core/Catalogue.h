#pragma once
// The identifiers the shops offer, as content loaded them: the model paths of the skins and the names of
// the dances. A saved choice that names none of them (an item removed by an update, a damaged save) is
// read as the default item every player owns, with one log line, so nothing asks for a missing model or
// clip. The saved value itself is left alone: the player's next choice replaces it.
//
// With no catalogue set (tests of single components, tools) every saved choice is taken as it stands.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Catalogue {
 public:
  static void SetModelPaths(std::vector<std::string> paths);
  static void SetDanceNames(std::vector<std::string> names);
  static void Clear();

  static bool HasModel(std::string_view path);
  static bool HasDance(std::string_view name);
  // CurrentModelPath and CurrentDance as the game uses them: the saved value when the catalogue offers
  // it, else the default ("Player/P_0", "Swing").
  static std::string WornModelPath();
  static std::string ChosenDance();

 private:
  static inline std::optional<std::vector<std::string>> models_;
  static inline std::optional<std::vector<std::string>> dances_;
  static inline std::string warnedModel_, warnedDance_;  // the last value logged, so a value logs once
};
