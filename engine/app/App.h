#pragma once
// The application: command line, data folder, log file, save, engine modules, and the frame loop
// (a window with real time, or headless with a fixed frame time and nothing drawn).
#include <functional>
#include <string>

#include "engine/app/CommandLine.h"

namespace eng {

struct AppConfig {
  std::string title = "Leapling";
  CommandLine commandLine;                 // carries the executable's extra options
  std::function<void()> registerContent;   // scenes, templates and resources
  std::function<void(const AppOptions&)> onStarted;  // after the modules are up, before the first scene
  std::function<void()> onExit;            // before objects are destroyed at exit
};

class App {
 public:
  // Runs the whole program; returns the process exit code.
  static int Run(int argc, char** argv, AppConfig& config);
  // Ends the loop after the current frame.
  static void Quit();
  static bool QuitRequested();
  static const AppOptions& Options();
  // The folder of the save, the log and the event file (created on start).
  static const std::string& DataDir();
  static bool Headless();
};

}  // namespace eng
