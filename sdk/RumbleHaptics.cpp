#include "sdk/RumbleHaptics.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sdk {

RumbleHaptics::~RumbleHaptics() {
  // Process end: SDL may already be shut down, so the controller is left to it.
  pad_ = nullptr;
}

SDL_GameController* RumbleHaptics::Controller() {
  if (pad_ && SDL_GameControllerGetAttached(pad_)) return pad_;
  if (pad_) {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    // Controllers are read only while a window is open: without one there is none to rumble, and starting
    // the controller support would cost a headless run a device scan and threads.
    if (triedInit_ || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    triedInit_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      eng::Log::Debug("haptics: no controller support ({})", SDL_GetError());
      return nullptr;
    }
  }
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    if ((pad_ = SDL_GameControllerOpen(i))) {
      eng::Log::Info("haptics: rumbling on \"{}\"", SDL_GameControllerName(pad_) ? SDL_GameControllerName(pad_) : "controller");
      break;
    }
  }
  return pad_;
}

void RumbleHaptics::Rumble(int amplitude, uint32_t ms) {
  SDL_GameController* pad = Controller();
  if (!pad) return;
  const auto strength = Uint16(std::clamp(amplitude, 0, Haptics::MaxAmplitude) * 0xFFFF / Haptics::MaxAmplitude);
  if (SDL_GameControllerRumble(pad, strength, strength, ms) != 0)
    eng::Log::Debug("haptics: rumble refused ({})", SDL_GetError());
}

void RumbleHaptics::Vibrate(int64_t milliseconds, int amplitude) {
  playing_ = false;
  if (!Controller()) {
    eng::Log::Debug("haptics: vibrate {} ms at {}", milliseconds, amplitude);
    return;
  }
  Rumble(amplitude, uint32_t(std::min<int64_t>(milliseconds, UINT32_MAX)));
}

void RumbleHaptics::Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat) {
  if (!Controller()) {
    eng::Log::Debug("haptics: waveform of {} segments (repeat {})", timings.size(), repeat);
    return;
  }
  timings_.assign(timings.begin(), timings.end());
  amplitudes_.assign(amplitudes.begin(), amplitudes.end());
  repeat_ = repeat;
  // A loop whose segments take no time would never let the clock catch up: play it once.
  if (repeat_ >= 0) {
    int64_t loop = 0;
    for (size_t i = size_t(repeat_); i < timings_.size(); ++i) loop += timings_[i];
    if (loop <= 0) repeat_ = -1;
  }
  segment_ = 0;
  playing_ = true;
  segmentEnd_ = SDL_GetTicks64();
  if (!hook_) hook_ = eng::World::Get().AddHook(eng::FramePhase::Input, [this] { Step(); });
  Step();
}

void RumbleHaptics::Step() {
  const uint64_t now = SDL_GetTicks64();
  while (playing_ && now >= segmentEnd_) {
    if (segment_ == timings_.size()) {
      if (repeat_ < 0) {
        playing_ = false;
        Rumble(0, 0);
        return;
      }
      segment_ = size_t(repeat_);
    }
    const int64_t len = timings_[segment_];
    if (len > 0) Rumble(amplitudes_[segment_], uint32_t(std::min<int64_t>(len, UINT32_MAX)));
    segmentEnd_ += uint64_t(len);
    ++segment_;
  }
}

void RumbleHaptics::Cancel() {
  playing_ = false;
  if (pad_) Rumble(0, 0);
}

}  // namespace sdk
