#pragma once
// The real scenes, pressed where a player would press.
#include "SceneFixture.h"
#include "engine/ui/RectTransform.h"
#include "sdk/FakeWebView.h"

class MenuSceneTest : public SceneTest {
 public:
  // The menu's promotion rectangle asks no server (a promotion server running on this machine would
  // answer it and change what the scene does from run to run).
  void SetUp() override {
    sdk::WebView::SetMaker(sdk::FakeWebView::MakeFakes());
    SceneTest::SetUp();
  }
  void TearDown() override {
    SceneTest::TearDown();
    sdk::WebView::SetMaker(nullptr);
  }
  static void Key(eng::Key k) {
    eng::Input::InjectKey(k, true);
    Frames(1);
    eng::Input::InjectKey(k, false);
    Frames(1);
  }
  // A press on an element at its centre (path from the scene root), released the next frame.
  static void Press(const char* path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    ASSERT_NE(go, nullptr) << path;
    ASSERT_TRUE(go->activeInHierarchy()) << path;
    eng::Input::InjectPress(go->GetComponent<eng::RectTransform>()->GetWorldRect().Center());
    Frames(1);
    eng::Input::InjectRelease();
    Frames(2);
  }
};
