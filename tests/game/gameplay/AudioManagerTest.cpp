#include <cmath>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/ChangeBGM.h"

namespace {

std::shared_ptr<eng::AudioClip> Tone(float seconds, const std::string& name) {
  std::vector<float> s(size_t(seconds * eng::Audio::kSampleRate), 0.1f);
  return eng::AudioClip::FromFloat(name, s, 1, eng::Audio::kSampleRate);
}

}  // namespace

// The run's audio as a scene puts it together: a play area off the "UI" layer filling the screen behind a
// button on the "UI" layer over its lower part (y below 400), silent sources, and short made-up clips.
class RunAudio : public GameplayTest {
 public:
  AudioManager* am = nullptr;
  eng::AudioSource *sound = nullptr, *music = nullptr, *win = nullptr, *land = nullptr, *die = nullptr,
                   *center = nullptr;
  std::vector<std::shared_ptr<eng::AudioClip>> combos;

  void SetUp() override {
    GameplayTest::SetUp();
    eng::Resources::Register<eng::AudioClip>("Music/Swing", Tone(4.0f, "Music/Swing"));
    eng::Resources::Register<eng::AudioClip>("Music/Robot", Tone(3.0f, "Music/Robot"));
    MakeRun();
    eng::BuildScope scope;
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    auto* areaCanvas = eng::GameObject::Create("PlayAreaCanvas");
    areaCanvas->AddComponent<eng::Canvas>()->SetSortingOrder(-100);
    auto* area = eng::GameObject::Create("PlayArea", &areaCanvas->transform());
    area->AddComponent<eng::RectTransform>()->Stretch();
    area->AddComponent<eng::Image>();
    auto* canvas = eng::GameObject::Create("Canvas");
    canvas->SetLayer(eng::layers::UI);
    canvas->AddComponent<eng::Canvas>();
    auto* button = eng::GameObject::Create("Button", &canvas->transform());
    button->SetLayer(eng::layers::UI);
    button->AddComponent<eng::RectTransform>()->Place({0.5f, 0}, {540, 400}, {0, 200});
    button->AddComponent<eng::Image>();

    auto source = [](const char* name, bool loop = false) {
      auto* s = eng::GameObject::Create(name)->AddComponent<eng::AudioSource>();
      s->playOnAwake = false;
      s->SetLoop(loop);
      return s;
    };
    music = source("StartBgm", true);
    win = source("WinBgm");
    win->SetClip(Tone(2.0f, "win"));
    sound = source("Sound");
    land = source("JumpDown");
    land->SetClip(Tone(0.3f, "land"));
    die = source("DieAudio");
    die->SetClip(Tone(1.0f, "die"));
    center = source("JumpCenter");
    am = area->AddComponent<AudioManager>();
    am->_startBgm = music;
    am->_winBgm = win;
    am->_sound = sound;
    am->_jumpDown = land;
    am->_dieAudio = die;
    am->_jumpCenter = center;
    am->_reading = Tone(1.0f, "reading");  // the loop takes over 0.7 s into a press
    am->_jump = Tone(0.4f, "loop");
    for (int i = 1; i <= 9; ++i) combos.push_back(Tone(0.5f, "combo" + std::to_string(i)));
    std::shared_ptr<eng::AudioClip>* slots[] = {&am->Combo1, &am->Combo2, &am->Combo3, &am->Combo4, &am->Combo5,
                                                &am->Combo6, &am->Combo7, &am->Combo8, &am->Combo9};
    for (size_t i = 0; i < 9; ++i) *slots[i] = combos[i];
  }

  // What the charge source does in each frame of a press held `frames` frames at `at`, then released.
  struct FrameState {
    bool playing;
    bool onLoop;
  };
  std::vector<FrameState> Press(int frames, eng::Vector2 at = {270, 700}) {
    std::vector<FrameState> seen;
    eng::Input::InjectPress(at);
    for (int i = 0; i < frames; ++i) {
      Frame();
      seen.push_back({sound->isPlaying(), sound->clip() == am->_jump});
    }
    eng::Input::InjectRelease();
    Frame();
    seen.push_back({sound->isPlaying(), sound->clip() == am->_jump});
    return seen;
  }
};

TEST_F(RunAudio, ChargeSoundThenHeldLoopUntilRelease) {
  eng::LogCapture log;
  // Shorter than the charge sound less 0.3 s: the charge sound alone, silenced at release.
  auto shortPress = Press(30);
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(shortPress[size_t(i)].playing) << "frame " << i;
    EXPECT_FALSE(shortPress[size_t(i)].onLoop) << "frame " << i;
  }
  EXPECT_FALSE(shortPress.back().playing);
  EXPECT_EQ(am->_timer, 0);
  EXPECT_FALSE(am->_isClickScreen);

  // Held on: the timer counts from the press frame, so at the 35th frame (0.7 s; a frame later when the
  // summed frame times fall a rounding short) the loop takes over, looping, until the release stops it.
  auto longPress = Press(120);
  int first = -1;
  for (int i = 0; i < 120; ++i)
    if (longPress[size_t(i)].onLoop && first < 0) first = i;
  EXPECT_GE(first + 1, 35);
  EXPECT_LE(first + 1, 36);
  for (int i = 0; i < 120; ++i) EXPECT_TRUE(longPress[size_t(i)].playing) << "frame " << i;
  EXPECT_TRUE(sound->loop());
  EXPECT_FALSE(longPress.back().playing);
  int started = 0;
  for (const std::string& line : log.Lines()) started += line.find("播放音乐") != std::string::npos;
  EXPECT_EQ(started, 1) << "the loop is started once, not every frame";

  // The next press starts with the charge sound again, played once.
  Press(5);
  eng::Input::InjectPress({270, 700});
  Frame();
  EXPECT_EQ(sound->clip(), am->_reading);
  EXPECT_FALSE(sound->loop());
  eng::Input::InjectRelease();
  Frame();
}

TEST_F(RunAudio, NoChargeSoundOnButtonsOverResultsOrForAMouseJustPassing) {
  // A press on the button: silenced in its first frame.
  for (const FrameState& f : Press(40, {270, 100})) EXPECT_FALSE(f.playing);

  // Sliding from the play area onto the button silences it; back onto the play area, the charge goes on.
  eng::Input::InjectPress({270, 700});
  Frames(10);
  EXPECT_TRUE(sound->isPlaying());
  eng::Input::InjectMove({270, 100});
  Frame();
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_NEAR(am->_timer, 0.2f, 1e-4f) << "time on the button is not counted";
  eng::Input::InjectMove({270, 700});
  Frames(30);  // past 0.7 s of counted time: the loop
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_EQ(sound->clip(), am->_jump);
  eng::Input::InjectRelease();
  Frame();

  // A mouse that moves over the play area without a press is no charge, however long it stays.
  eng::Input::InjectMove({270, 100});
  Frame();
  eng::Input::InjectMove({270, 700});
  Frames(100);
  EXPECT_FALSE(am->_isClickScreen);
  EXPECT_FALSE(sound->isPlaying());

  // While a result panel is up a press starts nothing.
  gc->isGameOver = true;
  for (const FrameState& f : Press(60)) EXPECT_FALSE(f.playing);
}

TEST_F(RunAudio, PerfectLandingsClimbTheLadderAndStayOnTheTop) {
  struct Case {
    int combo;
    int clip;  // 1..9
  };
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{6, 6}, Case{7, 7}, Case{8, 8},
                 Case{9, 9}, Case{10, 9}, Case{25, 9}, Case{0, 9}, Case{-1, 9}, Case{1, 1}}) {
    gm->PlayerComboCount = c.combo;
    EventCenter::Instance()->TriggerEvent(AllEventName::AddReward);
    EXPECT_EQ(center->clip(), combos[size_t(c.clip - 1)]) << "combo " << c.combo;
    EXPECT_TRUE(center->isPlaying());
    EXPECT_EQ(center->time(), 0.0f) << "each perfect landing sounds from its start";
    Frame();
  }
}

TEST_F(RunAudio, LandingFailAndWinSounds) {
  Frame();
  EXPECT_EQ(music->clip()->name(), "Music/Swing") << "the saved dance's music, the default dance";
  EXPECT_TRUE(music->isPlaying());

  // Two contacts within the landing sound's 0.3 s: it sounds once, not cut short.
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  Frames(5);
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  EXPECT_NEAR(land->time(), 0.1f, 1e-4f);
  Frames(11);
  EXPECT_FALSE(land->isPlaying());
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  EXPECT_TRUE(land->isPlaying());

  EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid);
  EXPECT_TRUE(die->isPlaying());

  Frames(50);
  EventCenter::Instance()->TriggerEvent(AllEventName::LevelWin);
  EXPECT_TRUE(win->isPlaying());
  EXPECT_EQ(music->time(), 0.0f) << "the dance music starts again with the win music";
  EXPECT_TRUE(music->isPlaying());

  // Disabled, it hears nothing more.
  const std::string_view names[] = {AllEventName::AddReward, AllEventName::HitGround, AllEventName::LevelWin,
                                    AllEventName::PlayerDid};
  std::vector<size_t> before;
  for (auto name : names) before.push_back(EventCenter::Instance()->ListenerCount(name));
  am->SetEnabled(false);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(EventCenter::Instance()->ListenerCount(names[i]), before[i] - 1) << names[i];
}

TEST_F(RunAudio, TheChosenDanceSetsTheMusicAndAMissingOneIsSilent) {
  Frame();
  am->SetEnabled(false);
  PlayerPrefsController::Instance()->SetCurrentDance("Robot");
  am->SetEnabled(true);
  EXPECT_EQ(music->clip()->name(), "Music/Robot");
  EXPECT_TRUE(music->isPlaying());

  eng::LogCapture log;
  am->SetEnabled(false);
  PlayerPrefsController::Instance()->SetCurrentDance("NoSuchDance");
  am->SetEnabled(true);
  EXPECT_EQ(music->clip(), nullptr);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(log.Contains("Music/NoSuchDance"));
}

TEST_F(RunAudio, MenuMusicFollowsTheChosenDanceFromItsStart) {
  eng::AudioSource* bgm = nullptr;
  {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Menu music");
    bgm = go->AddComponent<eng::AudioSource>();
    bgm->playOnAwake = false;
    bgm->SetLoop(true);
    go->AddComponent<ChangeBGM>();
  }
  EXPECT_EQ(bgm->clip()->name(), "Music/Swing");
  EXPECT_TRUE(bgm->isPlaying());
  Frames(30);
  PlayerPrefsController::Instance()->SetCurrentDance("Robot");
  EventCenter::Instance()->TriggerEvent(AllEventName::ChangeDance);
  EXPECT_EQ(bgm->clip()->name(), "Music/Robot");
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_EQ(bgm->time(), 0.0f);
  // The same dance again restarts it too.
  Frames(30);
  EventCenter::Instance()->TriggerEvent(AllEventName::ChangeDance);
  EXPECT_EQ(bgm->time(), 0.0f);
  EXPECT_TRUE(bgm->isPlaying());
}
