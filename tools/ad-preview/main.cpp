// The game with an ad on cue: `ad-preview --scene "Sci-Fi City" --ad video --ad-at 1 [leapling options]`.
// KIND is video, interstitial, banner-top or banner-bottom; the ad is asked of the scene's ad controller
// AT seconds (unscaled) after start, as the game's own screens would ask.
#include <cstdlib>
#include <string>

#include "content/Content.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/services/AdSettings.h"
#include "game/services/InitializeAds.h"
#include "sdk/Attribution.h"
#include "sdk/SimulatedAdNetwork.h"

namespace {
// These defaults hold unless the option callbacks in main overwrite them; the end-of-frame hook
// then reads them.
std::string g_kind = "video";
double g_at = 1.5;
// One run asks for an ad at most once, even when the scene turns out to have no ad controller.
bool g_done = false;

// Picks the request by g_kind. The last branch needs no test of its own: the option parser refuses
// unknown words, so only banner-bottom is left.
void Ask() {
  InitializeAds* ads = InitializeAds::TryInstance();
  if (ads == nullptr) {
    eng::Log::Warning("ad-preview: no ad controller in this scene");
    return;
  }
  const float w = float(eng::Screen::width()), h = float(eng::Screen::height());
  if (g_kind == "video") {
    ads->showVideo([] { eng::Log::Info("ad-preview: reward granted"); });
  } else if (g_kind == "interstitial") {
    ads->showInterstitialAd();
  } else if (g_kind == "banner-top") {
    // A top banner may take the full width and half the height in whole pixels: a height of 721
    // gives 360.
    ads->LoadBannerAd(AdSettings::Current().bannerTopId, {w, float(int(h) / 2)}, sdk::BannerPosition::Top);
  } else {
    ads->LoadBannerAd(AdSettings::Current().bannerBottomId, {w, 100}, sdk::BannerPosition::Bottom);
  }
}
}  // namespace

int main(int argc, char** argv) {
  eng::AppConfig config;
  config.title = "Leapling ad preview";
  // A callback returns an empty string to accept the value and a message to refuse it; a refused
  // word leaves g_kind as it was.
  config.commandLine.AddExtra({"--ad", "KIND", "video, interstitial, banner-top or banner-bottom",
                               [](const std::string& v) {
                                 if (v != "video" && v != "interstitial" && v != "banner-top" && v != "banner-bottom")
                                   return "--ad takes video, interstitial, banner-top or banner-bottom, not '" + v + "'";
                                 g_kind = v;
                                 return std::string();
                               }});
  config.commandLine.AddExtra({"--ad-at", "S", "seconds after start to ask for the ad (default 1.5)",
                               [](const std::string& v) {
                                 char* end = nullptr;
                                 const double s = std::strtod(v.c_str(), &end);
                                 // strtod leaves end at the first character it did not use, so
                                 // "2s" is refused. An empty string needs its own test, because
                                 // end then points at the terminator and the result is a
                                 // valid-looking 0.
                                 if (v.empty() || *end || s < 0 || s > 600) return "--ad-at needs seconds from 0 to 600, not '" + v + "'";
                                 g_at = s;
                                 return std::string();
                               }});
  config.registerContent = [] { content::RegisterAll(); };
  config.onStarted = [](const eng::AppOptions&) {
    sdk::Attribution::SetFolder(eng::App::DataDir());
    sdk::SimulatedAdNetwork::Shared().Configure(eng::App::DataDir(), eng::App::Headless());
    eng::World::Get().AddHook(eng::FramePhase::EndOfFrame, [] {
      // Frames seldom land exactly on the chosen time, so the first one at or past it asks.
      // Unscaled time keeps a paused or slowed game from delaying the ad.
      if (!g_done && eng::Time::unscaledTime() >= g_at) {
        g_done = true;
        Ask();
      }
    });
  };
  return eng::App::Run(argc, argv, config);
}
