// The cross-promotion ad server and the app facts this build reports. The server's base address can be
// moved without a rebuild: LEAPLING_PROMO_URL first, then "promoUrl" in the player's settings file, else
// the local promotion server (scripts/promo-server), so that the two work together out of the box.
#include <cstdlib>
#include <string>

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "game/services/PromoSettings.h"
#include "sdk/Device.h"

namespace content {
namespace {

constexpr const char* kDefaultPromoServer = "http://127.0.0.1:8765/";
constexpr const char* kPublisherId = "4830127";

bool IsWebAddress(const std::string& s) {
  return (s.rfind("http://", 0) == 0 && s.size() > 7) || (s.rfind("https://", 0) == 0 && s.size() > 8);
}

std::string PromoServer() {
  if (const char* env = std::getenv("LEAPLING_PROMO_URL"); env != nullptr && *env != 0) {
    if (IsWebAddress(env)) return env;
    eng::Log::Warning("LEAPLING_PROMO_URL \"{}\" is not an http:// or https:// address; using {}", env,
                      kDefaultPromoServer);
    return kDefaultPromoServer;
  }
  const std::string& saved = eng::Settings::Values().promoUrl;
  if (!saved.empty()) {
    if (IsWebAddress(saved)) return saved;
    eng::Log::Warning("settings: \"promoUrl\" \"{}\" is not an http:// or https:// address; using {}", saved,
                      kDefaultPromoServer);
  }
  return kDefaultPromoServer;
}

}  // namespace

void RegisterPromoSettings() {
  PromoSettings::Current() = PromoSettings{.BaseAddress = PromoServer(), .PublisherId = kPublisherId};
  sdk::Device::SetAppInfo({.name = "Leapling", .version = "0.1.0", .bundle = "org.leapling.Leapling"});
}

}  // namespace content
