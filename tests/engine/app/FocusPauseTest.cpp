/*
 * Checks that game time stands still while the window is in the background. Window feeds made-up
 * SDL events to FocusPause, and Frames asks it for each frame's length before running the world,
 * so a pause reaches components as time that does not advance. The pause state is static and is
 * reset before and after the test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/app/FocusPause.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
// A charge as the game makes one: held time grows by the frame time; a delayed landing falls due.
struct Charger : Component {
  float held = 0;
  bool landed = false;
  void Start() override { Invoke(0.5f, [this] { landed = true; }); }
  void Update() override { held += Time::deltaTime(); }
};

void Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  FocusPause::HandleEvent(e);
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) World::Get().RunFrame(FocusPause::FrameTime(1.0f / 60));
}
}  // namespace

TEST(FocusPauseTest, BackgroundFreezesGameTimeAndForegroundResumesIt) {
  World::Get().DestroyAll();
  Time::Reset();
  FocusPause::Reset();
  auto* c = GameObject::Create("Player")->AddComponent<Charger>();
  Handle<Charger> h(c);
  Frames(12);  // 0.2 s
  const float before = h->held;
  const double timeBefore = Time::time();

  struct Case {
    Uint8 away, back;
    bool card;
  } cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, true},
               {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, false}};
  for (const Case& k : cases) {
    Window(k.away);
    EXPECT_TRUE(FocusPause::Paused());
    Frames(120);  // two seconds in the background
    // World frames still run here; 120 of them at full length would have added two seconds and
    // passed the 0.5 s landing.
    EXPECT_FLOAT_EQ(h->held, before);
    EXPECT_FALSE(h->landed);
    EXPECT_EQ(Time::time(), timeBefore);
    GameObject* card = GameObject::Find("PausedOverlay");
    EXPECT_EQ(card && card->activeSelf(), k.card) << "\"Paused\" shows while the window is seen";
    Window(k.back);
    EXPECT_FALSE(FocusPause::Paused());
  }
  Frames(6);
  EXPECT_GT(h->held, before);
  // Counted frames are now 12 + 6 + 30 = 48, or 0.8 s, past the 0.5 s delay.
  Frames(30);
  EXPECT_TRUE(h->landed) << "the delayed landing falls due once time runs again";
  FocusPause::Reset();
  World::Get().DestroyAll();
}
