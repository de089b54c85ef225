// What a run sets up for itself, seen from the content it registers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/audio/Synth.h"

using namespace eng;
namespace fs = std::filesystem;

// A run without a sound device makes its sounds' lengths but not their samples, and leaves the
// synthesiser as it found it.
TEST(AppRun, OnlyARunThatOpensASoundDeviceSynthesisesSamples) {
  const fs::path dir = fs::temp_directory_path() / ("leapling-app-" + std::to_string(::getpid()));
  struct Case {
    std::vector<const char*> options;
    bool silent;
  };
  // In this order, a run also shows that no option of the run before it carries over.
  const Case cases[] = {{{"--headless"}, true}, {{"--mute"}, true}, {{}, false}};
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"leapling", "--data-dir", dir.c_str(), "--frames", "1"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(c.options.empty() ? "window with sound" : c.options[0]);
    bool silentWhileRegistering = !c.silent;
    AppConfig config;
    config.registerContent = [&] { silentWhileRegistering = Synth::Silent(); };
    ASSERT_EQ(App::Run(int(argv.size()), const_cast<char**>(argv.data()), config), 0);
    EXPECT_EQ(silentWhileRegistering, c.silent);
    EXPECT_FALSE(Synth::Silent());
  }
  fs::remove_all(dir);
}
