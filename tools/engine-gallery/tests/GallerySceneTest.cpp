// The gallery scene run headless at the gallery's frame rate: what its screenshots claim must hold
// without looking at them.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tools/engine-gallery/GalleryScene.h"
#include "tools/engine-gallery/JumpArc.h"

using namespace eng;

class GalleryScene : public ::testing::Test {
 public:
  void SetUp() override {
    World::Get().DestroyAll();
    Time::Reset();
    Screen::SetSize(gallery::kReferenceWidth, gallery::kReferenceHeight);
    Input::Reset();
    Input::Install();
    Physics::Install();
    UiSystem::Install(false);
  }
  void TearDown() override {
    World::Get().DestroyAll();
    Input::Reset();
    RenderSettings::Reset();
    Screen::SetSize(540, 960);
  }
  static void RunTo(long frame) {
    while (Time::frameCount() < frame) World::Get().RunFrame(1.0f / 60);
  }
  template <class T> static T* Find(const char* path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
};

TEST_F(GalleryScene, RagdollFallsFreelyThenLiesOnTheBoxesInOnePiece) {
  gallery::Scene scene = gallery::BuildScene();
  ASSERT_EQ(scene.ragdoll.bones.size(), 11u);
  RunTo(5);
  for (const auto& b : scene.ragdoll.bones) EXPECT_GT(b.body->worldCenterOfMass().y, scene.boxesTop + 1) << b.go->name();

  RunTo(200);
  const Vector3 pelvis = scene.ragdoll.bones[0].body->worldCenterOfMass();
  EXPECT_GT(pelvis.y, scene.boxesTop);  // on top, not through
  EXPECT_LT(pelvis.y, scene.boxesTop + 0.3f);
  EXPECT_LT(scene.ragdoll.bones[0].body->speed(), 0.05f);
  EXPECT_GT(pelvis.x, 5.1f);  // over the crates (x 5.15 to 7.85)
  EXPECT_LT(pelvis.x, 7.8f);
  for (const auto& b : scene.ragdoll.bones) {
    SCOPED_TRACE(b.go->name());
    EXPECT_GT(b.body->worldCenterOfMass().y, 0.1f);                       // nothing sank to the floor
    EXPECT_LT(glm::length(b.body->worldCenterOfMass() - pelvis), 1.3f);  // still one figure
    if (b.parent >= 0) {
      EXPECT_TRUE(b.go->GetComponent<Joint>()->IsConnected());
    }
  }
}

TEST_F(GalleryScene, ScriptedFingerWorksEveryWidget) {
  gallery::Scene scene = gallery::BuildScene({.demoPointer = true});
  auto* slider = Find<Slider>("Canvas/Panel/Slider");
  auto* scroll = Find<ScrollRect>("Canvas/Panel/ScrollView");
  auto* arc = Find<gallery::JumpArc>("JumpArc");
  ASSERT_TRUE(slider && scroll && arc);
  const float startHeight = arc->height();

  RunTo(95);  // two clicks, the slider dragged, the fog toggled off
  EXPECT_EQ(scene.clicks->clicks(), 2);
  EXPECT_GT(slider->value(), 2.2f);
  EXPECT_FLOAT_EQ(arc->height(), slider->value());  // the slider drives the arc
  EXPECT_GT(arc->height(), startHeight);
  EXPECT_FALSE(RenderSettings::fog);

  RunTo(200);  // fog back on, and the swipe snapped to the second page
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(scene.pages->page(), 1);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
  EXPECT_EQ(scene.clicks->clicks(), 2);  // the drags clicked nothing
}

TEST_F(GalleryScene, CharacterSwitchesBetweenItsTwoStatesEveryTwoSeconds) {
  gallery::Scene scene = gallery::BuildScene();
  Animator* a = scene.character.Get();
  ASSERT_TRUE(a);
  GameObject* arm = GameObject::Find("Character/Body/ArmR");
  ASSERT_TRUE(arm);
  struct Check {
    long frame;
    const char* state;
    bool armUp;  // the wave lifts the right arm well above the shoulder
  };
  for (const Check& c : {Check{100, "Idle", false}, Check{150, "Wave", true}, Check{230, "Wave", true},
                         Check{270, "Idle", false}}) {
    RunTo(c.frame);
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(a->CurrentStateName(), c.state);
    float armZ = arm->transform().localEulerAngles().z;
    EXPECT_EQ(armZ > 90 && armZ < 180, c.armUp) << armZ;
  }
}
