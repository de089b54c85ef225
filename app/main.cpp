// Leapling: press and hold to charge, release to leap to the next platform.
#include "app/AutoplayBot.h"
#include "content/Content.h"
#include "engine/app/App.h"
#include "engine/app/Settings.h"
#include "sdk/Attribution.h"
#include "sdk/Device.h"
#include "sdk/GamesServices.h"
#include "sdk/Haptics.h"
#include "sdk/SimulatedAdNetwork.h"

int main(int argc, char** argv) {
  eng::AppConfig config;
  // The options have to be in the config before Run gets it together with argv. Their callbacks
  // only record what was asked for; InstallIfRequested acts on that once the app has started.
  AutoplayBot::AddOptions(config.commandLine);
  config.registerContent = [] { content::RegisterAll(); };
  config.onStarted = [](const eng::AppOptions&) {
    sdk::Attribution::SetFolder(eng::App::DataDir());
    sdk::SimulatedAdNetwork::Shared().Configure(eng::App::DataDir(), eng::App::Headless());
    sdk::GamesServices::SetFolder(eng::App::DataDir());
    sdk::Device::SetFolder(eng::App::DataDir());
    sdk::GamesServices::SetBoardUrl(eng::Settings::Values().boardUrl);
    sdk::Haptics::SetEnabled(eng::Settings::Values().vibration);
    // The call above applies the present value once; this listener passes on later changes, so
    // both are needed.
    eng::Settings::AddListener([](const eng::SettingsValues& v) { sdk::Haptics::SetEnabled(v.vibration); });
    AutoplayBot::InstallIfRequested();
  };
  return eng::App::Run(argc, argv, config);
}
