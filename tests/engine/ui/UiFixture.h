#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// A clean world on a 540x960 screen with the UI installed headless (layout, no drawing).
class UiTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
    eng::Screen::SetSize(540, 960);
    eng::Input::Reset();
    eng::UiSystem::Install(false);
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    eng::UiSystem::Uninstall();  // closes the fonts, as the application does at exit
    eng::Input::Reset();
    eng::Screen::SetSize(540, 960);
  }

  static eng::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* go = eng::GameObject::Create(name);
    go->SetLayer(eng::layers::UI);
    go->AddComponent<eng::Canvas>()->SetSortingOrder(sortingOrder);
    return go;
  }
  static eng::GameObject* MakeEventSystem() {
    auto* go = eng::GameObject::Create("EventSystem");
    go->AddComponent<eng::EventSystem>();
    return go;
  }
  // An element with a fixed size placed `pos` from its anchor point (pivot at its centre).
  static eng::GameObject* MakeElement(const std::string& name, eng::GameObject* parent, eng::Vector2 anchor,
                                      eng::Vector2 size, eng::Vector2 pos, bool image = true) {
    auto* go = eng::GameObject::Create(name, &parent->transform());
    go->SetLayer(eng::layers::UI);
    go->AddComponent<eng::RectTransform>()->Place(anchor, size, pos);
    if (image) go->AddComponent<eng::Image>();
    return go;
  }
  static eng::RectTransform* RT(eng::GameObject* go) { return go->GetComponent<eng::RectTransform>(); }

  static void Frame(float dt = 0.02f) {
    eng::Input::Sample();
    eng::World::Get().RunFrame(dt);
  }
  // A press and a release at a screen point, in separate frames.
  static void Tap(eng::Vector2 p) {
    eng::Input::InjectPress(p);
    Frame();
    eng::Input::InjectRelease();
    Frame();
  }
};

inline void ExpectRect(const eng::Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 1e-3f) << what;
  EXPECT_NEAR(r.y, y, 1e-3f) << what;
  EXPECT_NEAR(r.width, w, 1e-3f) << what;
  EXPECT_NEAR(r.height, h, 1e-3f) << what;
}
