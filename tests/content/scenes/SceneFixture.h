/*
 * Gives each test an emptied world with the engine's systems installed, and lets it advance time
 * by hand through Frames. The state it clears is global to the process, so a derived fixture must
 * call this SetUp before it loads a scene.
 */
#pragma once
// The real scenes built in this process, with tweens, physics and the UI, on a fresh save.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ObjectPool.h"

class SceneTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Shared by all tests in the process: installing happens once, while the resets below run for
    // each test.
    static bool once = false;
    if (!once) {
      eng::TweenManager::Install();
      eng::Physics::Install();
      eng::UiSystem::Install(false);
      content::RegisterAll();
      once = true;
    }
    eng::World::Get().DestroyAll();
    eng::Scheduler::Clear();
    ObjectPool::Instance()->ClearPoll();
    eng::Time::Reset();
    eng::Input::Reset();
    eng::Prefs::DeleteAll();
    eng::Screen::SetSize(540, 960);
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    eng::TweenManager::KillAll();
    eng::Scheduler::Clear();
    ObjectPool::Instance()->ClearPoll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Sampled before the frame, so input injected by a test counts in that frame. The step is
      // fixed: Frames(60) is one second.
      eng::Input::Sample();
      eng::World::Get().RunFrame(1.0f / 60);
    }
  }
};
