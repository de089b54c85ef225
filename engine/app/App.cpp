#include "engine/app/App.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/app/FocusPause.h"
#include "engine/app/FramePacer.h"
#include "engine/app/GameWindow.h"
#include "engine/app/StateHash.h"
#include "engine/app/Settings.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecord.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/SceneDump.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

// Scene loads are also where memory goes back: music no object holds any more lets go of its samples, and
// the free pages the heap keeps (what loading, making sounds and compiling shaders left) return to the system.
void GiveMemoryBack() {
  const auto start = std::chrono::steady_clock::now();
  const size_t samples = AudioClip::DropUnused();
  malloc_trim(0);
  Log::Info("memory: {} KiB of samples dropped, heap trimmed in {:.2f} ms", samples / 1024,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}
struct AppState {
  AppOptions options;
  std::string dataDir;
  bool quit = false;
};
AppState& S() {
  static AppState s;
  return s;
}

// SIGTERM or SIGINT: the loop ends after the current frame and the exit path runs as for a quit. The
// handler resets itself, so a second signal stops a shutdown that hangs.
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int sig) { g_stopSignal = sig; }

struct StopSignals {
  struct sigaction oldTerm {}, oldInt {};
  StopSignals() {
    g_stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &sa, &oldTerm);
    sigaction(SIGINT, &sa, &oldInt);
  }
  ~StopSignals() {
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
  }
};

// What Run installs, taken down in reverse on every way out (a module left installed keeps its caches).
struct Modules {
  bool drawing = false;
  bool up = false;
  void Shutdown() {
    if (!up) return;
    up = false;
    World::Get().DestroyAll();
    UiSystem::Uninstall();
    if (drawing) Renderer::Uninstall();
    Audio::Shutdown();
    Synth::SetSilent(false);
    Physics::Uninstall();
    TweenManager::Uninstall();
    Input::Uninstall();
    Prefs::Use(nullptr);
  }
  ~Modules() { Shutdown(); }
};

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/leapling";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/leapling";
  return ".leapling";
}

// LEAPLING_FIRST_FRAME_STAMP=1 prints, once, the moment of the first buffer swap that shows a scene other
// than the launch scene (build position 0), on CLOCK_MONOTONIC: the start-up benchmark reads it against
// the moment it started the process. Generic on purpose: whatever the launch scene leads to counts.
struct FirstFrameStamp {
  bool wanted = false;
  bool done = false;
  FirstFrameStamp() {
    const char* v = std::getenv("LEAPLING_FIRST_FRAME_STAMP");
    wanted = v && *v && std::string_view(v) != "0";
  }
  void AfterPresent(bool drewLaunchScene) {
    if (!wanted || done || drewLaunchScene) return;
    done = true;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "first interactive frame at %lld ns, scene \"%s\"\n",
                 (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec, SceneManager::ActiveSceneName().c_str());
    std::fflush(stderr);
  }
};

void PrintPrefs(const KeyValueStore& store) {
  std::string json = "{";
  bool first = true;
  for (const auto& e : store.Entries()) {
    if (!first) json += ", ";
    first = false;
    AppendJsonString(json, e.key);
    json += ": ";
    if (e.isInt)
      json += std::to_string(e.intValue);
    else
      AppendJsonString(json, e.stringValue);
  }
  json += "}\n";
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fflush(stdout);
}
}  // namespace

void App::Quit() { S().quit = true; }
bool App::QuitRequested() { return S().quit; }
const AppOptions& App::Options() { return S().options; }
const std::string& App::DataDir() { return S().dataDir; }
bool App::Headless() { return S().options.headless; }

int App::Run(int argc, char** argv, AppConfig& config) {
  AppState& s = S();
  // Nothing of an earlier run in the same process (tests run several) carries over.
  s.options = AppOptions{};
  s.quit = false;
  AppOptions& o = s.options;
  std::string error;
  bool help = false;
  if (!config.commandLine.Parse(argc, argv, o, error, help)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 2;
  }
  if (help) {
    std::string u = config.commandLine.Usage(argv[0]);
    std::fwrite(u.data(), 1, u.size(), stdout);
    return 0;
  }
  if (o.headless && !o.screenshot.empty()) {
    std::fprintf(stderr, "%s: --screenshot needs drawing; leave out --headless (SDL_VIDEODRIVER=offscreen works without a display)\n", argv[0]);
    return 2;
  }

  // A replay repeats the recorded run: its seed, first scene, size, frame time and length.
  InputRecording replay;
  if (!o.replay.empty() && (o.seed || !o.scene.empty() || o.sizeGiven || o.fixedDtGiven || !o.inputScript.empty())) {
    std::fprintf(stderr, "%s: --replay takes its seed, scene, size, frame time and input from the recording; leave out "
                 "--seed, --scene, --size, --fixed-dt and --input-script\n", argv[0]);
    return 2;
  }
  if (!o.replay.empty()) {
    if (!InputRecord::Load(o.replay, replay, error)) {
      std::fprintf(stderr, "%s: replay %s refused: %s\n", argv[0], o.replay.c_str(), error.c_str());
      return 2;
    }
    o.seed = replay.seed;
    o.scene = replay.scene;
    o.width = replay.width, o.height = replay.height, o.sizeGiven = true;
    o.fixedDt = replay.fixedDt, o.fixedDtGiven = true;
    if (o.frames < 0) o.frames = replay.frames;
  }
  // A recorded play runs on a fixed frame time, so that its replay steps the same frames.
  if (!o.record.empty()) o.fixedDtGiven = true;

  // Data folder, log file and save.
  s.dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(s.dataDir, ec);
  if (ec) Log::Error("cannot create the data folder {}: {}; progress will not be kept", s.dataDir, ec.message());
  Log::OpenFile(s.dataDir + "/leapling.log");
  Log::Info("Leapling starting; data folder {}", s.dataDir);
  KeyValueStore store(s.dataDir + "/save.db");
  if (!o.writeJournal.empty() && !store.OpenWriteJournal(o.writeJournal)) {
    std::fprintf(stderr, "%s: cannot open the write journal %s\n", argv[0], o.writeJournal.c_str());
    return 2;
  }
  Settings::Load(Settings::PathFor(o.dataDir));
  Prefs::Use(&store);
  // Scene loads are where a pause does not show: the save's log is folded into the file there.
  struct CheckpointAtLoads {
    int hook;
    ~CheckpointAtLoads() { World::Get().RemoveHook(hook); }
  } checkpointAtLoads{World::Get().AddHook(FramePhase::SceneLoaded, [&store] {
    store.Checkpoint();
    GiveMemoryBack();
  })};

  const uint64_t seed =
      o.seed ? *o.seed : (o.headless ? 0 : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  Random::Seed(seed);
  StateHash::Reset();
  Time::Reset();
  Screen::SetSize(o.width, o.height);

  // Engine modules, in frame order. SDL must not turn the stop signals into a window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  StopSignals stopSignals;
  Display display;
  Modules modules;
  modules.up = true;
  Input::Install();
  TweenManager::Install();
  Physics::Install();
  // Content first: what it starts on worker threads (the sounds) is made while the window opens. A run
  // that opens no sound device needs only the sounds' lengths, so it skips making their samples.
  const bool sound = !o.headless && !o.mute;
  Synth::SetSilent(!sound);
  if (config.registerContent) config.registerContent();
  if (!SceneManager::NameAt(0)) SceneManager::Register("StartBlack", 0, [] {});
  Audio::Init(sound);
  Settings::ConnectAudio();
  bool drawing = false;
  if (!o.headless) {
    Display::SetMsaaSamples(Settings::Values().msaaSamples);
    Renderer::SetShadowResolution(Settings::Values().shadowMapSize);
    if (!display.Open(o.width, o.height, config.title, false)) {
      std::fprintf(stderr, "%s: could not open a window with OpenGL ES 3 or GL 3.3 (see the log); try --headless\n", argv[0]);
      return 1;
    }
    GameWindow::Place(display.window(), o.sizeGiven);
    SDL_ShowWindow(display.window());
    display.DrawableSize();
    Input::OpenGamepads();
    Renderer::Install();
    drawing = modules.drawing = true;
  }
  UiSystem::Install(drawing);
  FramePacer pacer;
  if (drawing) pacer.Start(display.RefreshRate(), display.Vsync());

  if (!o.inputScript.empty()) {
    if (!ScriptedInput::LoadFile(o.inputScript, error)) {
      std::fprintf(stderr, "%s: input script %s: %s\n", argv[0], o.inputScript.c_str(), error.c_str());
      return 2;
    }
  }

  std::string first = o.scene.empty() ? *SceneManager::NameAt(0) : o.scene;
  if (!SceneManager::Has(first)) {
    std::fprintf(stderr, "%s: unknown scene '%s'\n", argv[0], first.c_str());
    return 2;
  }
  if (config.onStarted) config.onStarted(o);
  SceneManager::LoadSceneNow(first);
  if (!o.replay.empty()) InputRecord::StartReplay(std::move(replay));
  if (!o.record.empty()) InputRecord::StartRecording();
  const int recordWidth = Screen::width(), recordHeight = Screen::height();

  int exitCode = 0;
  long frame = 0;
  FirstFrameStamp stamp;
  auto last = std::chrono::steady_clock::now();
  while (!s.quit && !g_stopSignal && (o.frames < 0 || frame < o.frames)) {
    float dt = o.fixedDt;
    if (!o.headless) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) s.quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) display.DrawableSize();
        if (o.replay.empty()) Input::HandleSdlEvent(e);  // a replay's input is the recording's alone
        FocusPause::HandleEvent(e);
        GameWindow::HandleEvent(e, display.window());
      }
      // A minimised window is not redrawn, so vsync no longer paces the loop.
      if (FocusPause::Minimised()) SDL_WaitEventTimeout(nullptr, 100);
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.1f) dt = 0.1f;  // a stall (window drag, breakpoint) must not fast-forward the game
      if (o.fixedDtGiven) dt = o.fixedDt;
      dt = FocusPause::FrameTime(dt);
    }
    // A load requested in this frame happens after drawing, so the scene drawn is the one active now.
    const bool drawsLaunchScene = SceneManager::ActiveSceneBuildIndex() == 0;
    World::Get().RunFrame(dt);
    ++frame;
    if (o.stateHash) StateHash::Frame();
    const std::string& scriptFailure = ScriptedInput::Failure();
    if (!scriptFailure.empty()) {
      std::fprintf(stderr, "%s: input script %s: %s\n", argv[0], o.inputScript.c_str(), scriptFailure.c_str());
      exitCode = 3;
      s.quit = true;
    }
    if (drawing) {
      bool lastFrame = s.quit || g_stopSignal || (o.frames >= 0 && frame >= o.frames);
      if (lastFrame && !o.screenshot.empty() && !display.SaveScreenshot(o.screenshot)) exitCode = exitCode ? exitCode : 1;
      display.Present();
      stamp.AfterPresent(drawsLaunchScene);
      pacer.Wait();
    }
  }
  if (g_stopSignal) {
    Log::Info("stopping: {} received", g_stopSignal == SIGTERM ? "SIGTERM" : "SIGINT");
    exitCode = 128 + g_stopSignal;
  }

  if (!o.record.empty()) {
    InputRecording r;
    r.seed = seed;
    r.scene = first;
    r.width = recordWidth, r.height = recordHeight;
    r.fixedDt = o.fixedDt;
    r.frames = frame;
    r.items = InputRecord::StopRecording();
    if (!InputRecord::Save(o.record, r, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      exitCode = exitCode ? exitCode : 1;
    } else {
      Log::Info("recorded {} input events over {} frames to {}", r.items.size(), frame, o.record);
    }
  }
  if (!o.replay.empty()) InputRecord::StopReplay();
  if (o.stateHash) {
    Log::Info("state hash {:016x} after {} frames", StateHash::Value(), frame);
    std::printf("state-hash %016llx\n", static_cast<unsigned long long>(StateHash::Value()));
    std::fflush(stdout);
  }
  if (config.onExit) config.onExit();
  if (!o.dumpScene.empty() && !SceneDump::Write(o.dumpScene)) exitCode = exitCode ? exitCode : 1;
  // Pools and scenes that leak objects show here first (the soak compares this count after short and long runs).
  Log::Info("{} objects alive at exit", World::Get().ObjectCount());
  // The same for what the engine keeps beyond objects; the heap in use catches what resident memory hides
  // (a freed start-up peak leaves pages that later growth fills unseen).
  size_t heapKb = 0;
#if defined(__GLIBC__)
  const struct mallinfo2 mi = mallinfo2();
  heapKb = (mi.uordblks + mi.hblkhd) / 1024;
#endif
  Log::Info("pools at exit: {} tweens live of {} made, {} settings listeners, {} kB of heap in use",
            TweenManager::ActiveCount(), TweenManager::StoredCount(), Settings::ListenerCount(), heapKb);
  // Objects go first: their OnDestroy may still save (a reward flight cut short credits at once).
  World::Get().DestroyAll();
  store.Finish();  // a last try at failed writes, and a line naming whatever is still lost
  if (o.printPrefs) PrintPrefs(store);
  if (drawing) {
    GameWindow::Remember(display.window(), o.sizeGiven);
    FocusPause::Reset();
    Input::CloseGamepads();
  }
  modules.Shutdown();
  if (drawing) display.Close();
  Prefs::Use(nullptr);
  Log::Info("Leapling stopped after {} frames", frame);
  Log::OpenFile("");
  return exitCode;
}

}  // namespace eng
