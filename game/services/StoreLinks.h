#pragma once
// The store, more-games and support addresses supplied with the build; content fills Current() before the
// first scene.
#include <string>

struct StoreLinks {
  std::string StorePageUrl;
  std::string MoreGamesUrl;
  std::string SupportMailAddress;

  static StoreLinks& Current();
};
