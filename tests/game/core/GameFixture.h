#pragma once
// A clean world, an empty in-memory save, an empty bus and pool per test; frames of fixed length.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"

class GameTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::SceneManager::ClearRegistry();
    eng::Resources::ClearAll();
    eng::Time::Reset();
    eng::Prefs::Use(nullptr);
    eng::Prefs::DeleteAll();
    EventCenter::Instance()->ClearEvent();
    ObjectPool::Instance()->ClearPoll();
    // An empty scene to load when a test needs a scene change.
    eng::SceneManager::Register("Empty", 0, [] {});
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    EventCenter::Instance()->ClearEvent();
    ObjectPool::Instance()->ClearPoll();
  }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) eng::World::Get().RunFrame(dt);
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds, float dt = 0.02f) { Frames(int(seconds / dt + 0.5f), dt); }
};
