// The addresses this build opens outside the game. The store and more-games pages are placeholders of our
// own domain until the game has a store listing.
#include "game/services/StoreLinks.h"

namespace content {

void RegisterStoreLinks() {
  StoreLinks::Current() = StoreLinks{
      .StorePageUrl = "https://leapling.org/store/org.leapling.Leapling",
      .MoreGamesUrl = "https://leapling.org/more-games",
      .SupportMailAddress = "support@leapling.org",
  };
}

}  // namespace content
