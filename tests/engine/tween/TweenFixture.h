#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// A clean world and tween manager per test; Step drives the manager directly.
class TweenTest : public ::testing::Test {
 public:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    eng::TweenManager::KillAll();
    eng::TweenManager::Update(0);  // reclaims what was killed
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
  }
  // Advances the manager n times by dt, keeping a clock of the seconds stepped.
  void Step(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      clock += dt;
      eng::TweenManager::Update(dt);
    }
  }
  eng::GameObject* Object(const char* name = "o") { return eng::GameObject::Create(name); }
  // Records "label@seconds" with the clock at the time of the call.
  std::function<void()> Note(std::string label) {
    return [this, label] { journal.push_back(label + "@" + std::to_string(int(clock * 100 + 0.5))); };
  }

  double clock = 0;
  std::vector<std::string> journal;
};
