/*
 * Gives each engine core test an empty world and a component that writes down its own lifecycle
 * calls. CoreTest wipes the world, the scene registry and the clock before a test and the world
 * again after it, so objects do not carry over. Recorder sends each callback through Note, which
 * appends to one journal shared by all recorders.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

// A clean world per test, stepped with a fixed frame time.
class CoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::SceneManager::ClearRegistry();
    eng::Time::Reset();
  }
  void TearDown() override { eng::World::Get().DestroyAll(); }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) eng::World::Get().RunFrame(dt);
  }
};

// Writes every lifecycle call into a shared journal as "name.Call".
struct Recorder : eng::Component {
  // Borrowed, not owned: whoever sets it must reset it to null before the vector dies. While it is
  // null, Note still runs onCall.
  static inline std::vector<std::string>* journal = nullptr;
  std::string label;
  Recorder() = default;
  explicit Recorder(std::string l) : label(std::move(l)) {}
  std::function<void(Recorder&, const std::string&)> onCall;
  void Note(const char* what) {
    std::string entry = label + "." + what;
    if (journal) journal->push_back(entry);
    if (onCall) onCall(*this, what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};
