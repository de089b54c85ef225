// engine-gallery: one scene that shows what the engine can do, and the engine's living documentation.
//
//   engine-gallery                       a window you drive with the mouse (or touch)
//   engine-gallery --frames 200 --screenshot out.png
//                                        200 frames of 1/60 s, a scripted finger, then a PNG
//
// With SDL_VIDEODRIVER=offscreen it needs no X server (Mesa's software rasteriser draws).
// Frame order is the engine's: pump SDL events into Input, World::RunFrame (input sample, fixed
// physics steps, updates, layout, 3D then UI drawing), the screenshot, then Present.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "tools/engine-gallery/GalleryScene.h"

namespace {

struct Options {
  long frames = -1;  // -1: until the window is closed
  std::string screenshot;
  int width = gallery::kReferenceWidth, height = gallery::kReferenceHeight;
  std::optional<float> fixedDt;  // default: 1/60 s with --frames, the wall clock otherwise
  std::optional<bool> demo;      // default: on with --frames
};

constexpr const char* kUsage =
    "usage: engine-gallery [options]\n"
    "  --frames N         run N frames, then exit (frames of 1/60 s unless --fixed-dt is given)\n"
    "  --screenshot FILE  save the last frame as a PNG\n"
    "  --size WxH         window size in pixels (default 1280x720)\n"
    "  --fixed-dt S       seconds per frame instead of the wall clock\n"
    "  --demo, --no-demo  play (or not) the scripted finger; on by default with --frames\n"
    "  --help             this text\n";

bool ParseLong(std::string_view s, long& out) {
  char* end = nullptr;
  std::string str(s);
  long v = std::strtol(str.c_str(), &end, 10);
  if (str.empty() || *end || v < 0) return false;
  out = v;
  return true;
}

// Returns 0 to go on, or the exit code (help printed or a bad argument).
int Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "engine-gallery: %s needs %s\n", argv[i], what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (a == "--frames") {
      const char* v = value("a frame count");
      if (!v) return 2;
      if (!ParseLong(v, o.frames)) {
        std::fprintf(stderr, "engine-gallery: --frames wants a whole number of frames, not '%s'\n", v);
        return 2;
      }
    } else if (a == "--screenshot") {
      const char* v = value("a file name");
      if (!v) return 2;
      o.screenshot = v;
    } else if (a == "--size") {
      const char* v = value("WxH");
      if (!v) return 2;
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "engine-gallery: --size wants WxH between 64 and 8192, not '%s'\n", v);
        return 2;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--fixed-dt") {
      const char* v = value("seconds");
      if (!v) return 2;
      char* end = nullptr;
      float dt = std::strtof(v, &end);
      if (!*v || *end || !(dt > 0 && dt <= 1)) {
        std::fprintf(stderr, "engine-gallery: --fixed-dt wants seconds in (0, 1], not '%s'\n", v);
        return 2;
      }
      o.fixedDt = dt;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--no-demo") {
      o.demo = false;
    } else {
      std::fprintf(stderr, "engine-gallery: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  return 0;
}

// What the scene ended up as, in the log: where the ragdoll is (judged by its pelvis, since a limb
// hanging over an edge may still swing), the widgets' state and the character's animator state.
void Summarise(const gallery::Scene& scene, long frames) {
  float lowest = 1e9f, highest = -1e9f;
  for (const gallery::RagdollBone& b : scene.ragdoll.bones) {
    eng::Rigidbody* body = b.body.Get();
    if (!body) continue;
    float y = body->worldCenterOfMass().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    eng::Log::Debug("gallery: {} at y {:.3f} m, {:.3f} m/s", b.go ? b.go->name() : "?", y, body->speed());
  }
  const char* where = "gone";
  if (!scene.ragdoll.bones.empty())
    if (eng::Rigidbody* pelvis = scene.ragdoll.bones[0].body.Get()) {
      float y = pelvis->worldCenterOfMass().y;
      where = y > scene.boxesTop + 0.3f    ? "in the air"
              : y < scene.boxesTop - 0.1f  ? "off the boxes"
              : pelvis->speed() > 0.05f    ? "landing"
                                           : "lying on the boxes";
    }
  eng::Log::Info("gallery: after {} frames ({:.2f} s) the ragdoll is {}: bone centres from {:.2f} to {:.2f} m, box tops at {:.2f} m",
                 frames, eng::Time::time(), where, lowest, highest, scene.boxesTop);
  eng::Log::Info("gallery: {} clicks, page {}, character state \"{}\"",
                 scene.clicks ? scene.clicks->clicks() : 0, scene.pages ? scene.pages->page() + 1 : 0,
                 scene.character ? scene.character->CurrentStateName() : std::string());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int rc = Parse(argc, argv, o)) return rc < 0 ? 0 : rc;
  const bool unattended = o.frames >= 0;
  const float fixedDt = o.fixedDt.value_or(unattended ? 1.0f / 60 : 0);
  const bool demo = o.demo.value_or(unattended);

  eng::Time::Reset();
  eng::Screen::SetSize(o.width, o.height);
  eng::Input::Install();
  eng::Physics::Install();
  eng::Display display;
  if (!display.Open(o.width, o.height, "Leapling engine gallery", true)) {
    std::fprintf(stderr,
                 "engine-gallery: could not open a window with OpenGL ES 3 or GL 3.3 (see the log above); "
                 "without a display, try SDL_VIDEODRIVER=offscreen\n");
    return 1;
  }
  eng::Renderer::Install();
  eng::UiSystem::Install(true);  // after the renderer: the UI draws on top

  gallery::Scene scene = gallery::BuildScene({demo});
  eng::Log::Info("gallery: scene built, {} objects", eng::World::Get().ObjectCount());

  int exitCode = 0;
  bool quit = false;
  long frame = 0;
  auto last = std::chrono::steady_clock::now();
  while (!quit && (o.frames < 0 || frame < o.frames)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) display.DrawableSize();
      eng::Input::HandleSdlEvent(e);
    }
    float dt = fixedDt;
    if (dt <= 0) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.1f) dt = 0.1f;  // a stall (window drag, breakpoint) must not fast-forward the scene
    }
    eng::World::Get().RunFrame(dt);
    ++frame;
    bool lastFrame = quit || (o.frames >= 0 && frame >= o.frames);
    if (lastFrame && !o.screenshot.empty() && !display.SaveScreenshot(o.screenshot)) exitCode = 1;
    display.Present();
  }

  Summarise(scene, frame);
  eng::World::Get().DestroyAll();
  eng::UiSystem::Uninstall();
  eng::Renderer::Uninstall();
  display.Close();
  return exitCode;
}
