/*
 * Checks that CreatePlayer builds the player model from the saved path and gives it a ragdoll and
 * an aim line.
 */
#include "game/gameplay/RagdollController.h"
#include "game/progression/CreatePlayer.h"
#include "tests/game/gameplay/GameplayFixture.h"

using eng::Vector3;

TEST_F(GameplayTest, CreatePlayerMakesTheWornModelWithRagdollAndAimLine) {
  eng::Prefs::SetString("CurrentModelPath", "Player/P_7");
  eng::Resources::RegisterTemplate("Player/P_7", [] { return eng::GameObject::Create("Model"); });
  eng::Resources::RegisterTemplate("Player/DrawLine", [] {
    auto* go = eng::GameObject::Create("Line");
    // A placement other than the origin, so the last check would notice if parenting reset it.
    go->transform().SetLocalPosition({0, 1, 0.5f});
    return go;
  });
  auto* p = eng::GameObject::Create("Player");
  eng::GameObject::Create("Other", &p->transform());
  p->AddComponent<CreatePlayer>();
  Frame();
  // The child that was there before stays, and the model goes in front of it at index 0.
  ASSERT_EQ(p->transform().childCount(), 2);
  eng::GameObject* m = p->transform().GetChild(0)->gameObject();
  EXPECT_EQ(m->name(), "Player/P_7");
  EXPECT_EQ(m->tag(), "Player");
  EXPECT_NE(m->GetComponent<RagdollController>(), nullptr);
  ASSERT_EQ(m->transform().childCount(), 1);
  EXPECT_EQ(m->transform().GetChild(0)->localPosition(), Vector3(0, 1, 0.5f)) << "the aim line keeps its placement";
}
