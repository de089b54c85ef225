// Leapling: press and hold to charge, release to leap to the next platform.
#include "app/AutoplayBot.h"
#include "content/Content.h"
#include "engine/app/App.h"
#include "sdk/Attribution.h"

int main(int argc, char** argv) {
  eng::AppConfig config;
  AutoplayBot::AddOptions(config.commandLine);
  config.registerContent = [] { content::RegisterAll(); };
  config.onStarted = [](const eng::AppOptions&) {
    sdk::Attribution::SetFolder(eng::App::DataDir());
    AutoplayBot::InstallIfRequested();
  };
  return eng::App::Run(argc, argv, config);
}
