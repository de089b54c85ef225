/*
 * Plays the run's sounds from two directions: bus events trigger the landing, combo, win and fail
 * sounds, while Update polls the pointer to drive the charge source. Enabling subscribes the
 * handlers and starts the chosen dance's music; disabling unsubscribes them. Pointer enter and
 * exit only change the press flag and clip, leaving Update to start or stop the charge sound.
 */
#include "game/gameplay/AudioManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/AllEventName.h"
#include "game/core/Catalogue.h"
#include "game/core/EventCenter.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiTouch.h"

namespace {
// The held-charge loop takes over this long before the charge sound would end.
constexpr float kLoopLead = 0.3f;

// A result panel is up. Without a run manager in the scene nothing is over.
bool GameOver() {
  // TryInstance, because Instance would raise an error in a scene without a run manager.
  const GameController* gc = GameController::TryInstance();
  return gc && gc->isGameOver;
}
}  // namespace

void AudioManager::OnEnable() {
  EventCenter* bus = EventCenter::Instance();
  bus->AddEventListener(AllEventName::AddReward, EventHandler::Of<&AudioManager::OnJumpCenter>(this));
  bus->AddEventListener(AllEventName::HitGround, EventHandler::Of<&AudioManager::OnHidGround>(this));
  bus->AddEventListener(AllEventName::LevelWin, EventHandler::Of<&AudioManager::OnGameWin>(this));
  bus->AddEventListener(AllEventName::PlayerDid, EventHandler::Of<&AudioManager::OnPlayerDid>(this));

  const std::string path = "Music/" + Catalogue::ChosenDance();
  auto music = eng::Resources::Load<eng::AudioClip>(path);
  // The run goes on in silence: a dance without music is content's mistake, not the player's.
  if (!music) eng::Log::Warning("AudioManager: no music clip at \"{}\"; the run plays without music", path);
  if (eng::AudioSource* bgm = _startBgm.Get()) {
    bgm->SetClip(std::move(music));
    bgm->Play();
  } else {
    eng::Log::Warning("AudioManager on \"{}\": no music source set; the run plays without music", name());
  }
  if (!_sound || !_reading || !_jump)
    eng::Log::Warning("AudioManager on \"{}\": the charge source or one of its clips is missing; no charge sound",
                      name());
}

// Handlers compare by receiver and function, so these fresh values match the ones added in
// OnEnable. The pairs in both methods must stay the same, or a handler remains subscribed.
void AudioManager::OnDisable() {
  EventCenter* bus = EventCenter::Instance();
  bus->RemoveEventListener(AllEventName::AddReward, EventHandler::Of<&AudioManager::OnJumpCenter>(this));
  bus->RemoveEventListener(AllEventName::HitGround, EventHandler::Of<&AudioManager::OnHidGround>(this));
  bus->RemoveEventListener(AllEventName::LevelWin, EventHandler::Of<&AudioManager::OnGameWin>(this));
  bus->RemoveEventListener(AllEventName::PlayerDid, EventHandler::Of<&AudioManager::OnPlayerDid>(this));
}

void AudioManager::Update() {
  eng::AudioSource* sound = _sound.Get();
  if (!sound) return;
  const bool over = GameOver();
  // A press over the UI also gets through here, but the last branch stops its sound within the
  // same call.
  if (eng::Input::GetMouseButtonDown(0) && !over) {
    sound->SetClip(_reading);
    sound->SetLoop(false);
    sound->Play();
    _isClickScreen = true;
  }
  if (eng::Input::GetMouseButtonUp(0)) {
    // The timer is zeroed only on release, so sliding off the play area and back keeps the time
    // already held.
    _timer = 0;
    _isClickScreen = false;
    sound->Stop();
  } else if (_isClickScreen && !IsPointerOverUI() && !over) {
    _timer += eng::Time::deltaTime();
    const float readingLength = _reading ? _reading->length() : 0.0f;
    // With a 2 s clip this returns until 1.7 s have been held. With no clip the limit is -0.3, so
    // the loop is tried at once.
    if (_timer < readingLength - kLoopLead) return;  // the charge sound keeps playing
    if (!_jump) {
      sound->Stop();
      return;
    }
    sound->SetClip(_jump);
    // Without this test the loop would be started anew on every held frame.
    if (!sound->isPlaying()) {
      sound->SetLoop(true);
      sound->Play();
      eng::Log::Info("播放音乐");
    }
  } else {
    // Reached when nothing is pressed, the pointer is over the UI or the run is over, so the
    // charge source is kept silent then.
    sound->Stop();
  }
}

bool AudioManager::IsPointerOverUI() const { return UiTouch::IsPointerOverUIObject(); }

void AudioManager::OnPointerEnter(const eng::PointerEventData&) {
  if (!eng::Input::GetMouseButton(0)) return;
  if (eng::AudioSource* sound = _sound.Get()) sound->SetClip(_reading);
  _isClickScreen = true;
}

// Clearing the flag sends the next Update to its last branch, which stops the charge sound.
void AudioManager::OnPointerExit(const eng::PointerEventData&) { _isClickScreen = false; }

const std::shared_ptr<eng::AudioClip>& AudioManager::ComboClip(int count) const {
  switch (count) {
    case 1: return Combo1;
    case 2: return Combo2;
    case 3: return Combo3;
    case 4: return Combo4;
    case 5: return Combo5;
    case 6: return Combo6;
    case 7: return Combo7;
    case 8: return Combo8;
    default: return Combo9;
  }
}

// Runs inside the trigger, so the combo count must be updated before AddReward is raised. A count
// of 3 plays Combo3, 12 plays Combo9.
void AudioManager::OnJumpCenter() {
  eng::AudioSource* source = _jumpCenter.Get();
  const GameManager* gm = GameManager::TryInstance();
  if (!source || !gm) return;
  source->SetClip(ComboClip(gm->PlayerComboCount));
  source->Play();
}

void AudioManager::OnHidGround() {
  // Landings never cut their own sound short: a second contact within it stays silent.
  eng::AudioSource* source = _jumpDown.Get();
  if (source && !source->isPlaying()) source->Play();
}

// Starts the run's music as well as the win music; neither source is stopped here.
void AudioManager::OnGameWin() {
  if (eng::AudioSource* bgm = _startBgm.Get()) bgm->Play();
  if (eng::AudioSource* win = _winBgm.Get()) win->Play();
}

void AudioManager::OnPlayerDid() {
  if (eng::AudioSource* die = _dieAudio.Get()) die->Play();
}
