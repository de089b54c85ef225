/*
 * Runs RegisterPromoSettings against pairs of environment variable and settings file, and checks
 * the resulting base address and what was logged. Each case sets both sources and loads the file
 * before it registers, since registration is what picks the address.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "game/services/PromoSettings.h"

namespace content {
void RegisterPromoSettings();
}

// The ad server's address: the environment first, then the player's settings file, else the local server;
// an address that is not http(s) is logged and passed over.
TEST(PromoSettings, EnvironmentThenSettingsThenTheLocalServer) {
  // The process id in the name keeps test runs going on at the same time from writing to one file.
  const auto file = std::filesystem::temp_directory_path() / ("leapling-promo-" + std::to_string(::getpid()) + ".json");
  struct Case {
    const char* env;       // null: unset
    const char* settings;  // null: no "promoUrl"
    const char* expected;
    const char* logged;
  } cases[] = {
      {nullptr, nullptr, "http://127.0.0.1:8765/", nullptr},
      {nullptr, "https://ads.example.test/", "https://ads.example.test/", nullptr},
      {"http://10.0.0.2:9000/", "https://ads.example.test/", "http://10.0.0.2:9000/", nullptr},
      {"ftp://x/", "https://ads.example.test/", "http://127.0.0.1:8765/", "LEAPLING_PROMO_URL \"ftp://x/\""},
      {nullptr, "127.0.0.1:8765", "http://127.0.0.1:8765/", "\"promoUrl\" \"127.0.0.1:8765\""},
  };
  // In the fourth case a bad environment value does not give way to the good one in the file: the
  // result is the local server.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "-") + " / " + (c.settings ? c.settings : "-"));
    if (c.env) setenv("LEAPLING_PROMO_URL", c.env, 1);
    else unsetenv("LEAPLING_PROMO_URL");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Load reads it.
    std::ofstream(file) << (c.settings ? std::string("{\"promoUrl\": \"") + c.settings + "\"}" : std::string("{}"));
    eng::Settings::Load(file.string());
    // Started after Load, so that only lines from the registration count.
    eng::LogCapture log;
    content::RegisterPromoSettings();
    EXPECT_EQ(PromoSettings::Current().BaseAddress, c.expected);
    if (c.logged) EXPECT_TRUE(log.Contains(c.logged));
    else EXPECT_TRUE(log.Lines().empty());
  }
  const std::string& id = PromoSettings::Current().PublisherId;
  EXPECT_TRUE(id.size() == 7 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); })) << id;
  // The environment and the settings belong to the whole process, so both are cleared for the
  // tests that follow.
  unsetenv("LEAPLING_PROMO_URL");
  eng::Settings::Reset();
  std::filesystem::remove(file);
}
