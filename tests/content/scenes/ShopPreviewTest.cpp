// The shops and the menu's character as built, and every skin of the catalogue in a run.
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "content/ShopCatalogue.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TagPath.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/RagdollController.h"
#include "game/progression/Skin.h"

namespace {

// The bones of a model: each body's path below the model, its mass and its collider's kind.
std::vector<std::string> Skeleton(eng::GameObject* model) {
  std::vector<eng::Rigidbody*> bodies;
  model->GetComponentsInChildren<eng::Rigidbody>(bodies, true);
  std::vector<std::string> out;
  for (eng::Rigidbody* b : bodies) {
    std::string path;
    for (eng::Transform* t = &b->transform(); t; t = t->parent()) {
      path = t->gameObject()->name() + "/" + path;
      if (t == &model->transform()) break;
    }
    eng::Collider* c = b->gameObject()->GetComponent<eng::Collider>();
    out.push_back(path + " " + std::to_string(b->mass()) + " " + (c ? typeid(*c).name() : "none"));
  }
  return out;
}

void Click(eng::GameObject* go) {
  ASSERT_NE(go, nullptr);
  ASSERT_TRUE(go->activeInHierarchy()) << go->name();
  eng::Input::InjectPress(go->GetComponent<eng::RectTransform>()->GetWorldRect().Center());
  SceneTest::Frames(2);
  eng::Input::InjectRelease();
  SceneTest::Frames(2);
}

}  // namespace

class ShopPreview : public SceneTest {};

// Every skin plays the run as the default one does: the worn model is the player's first child, tagged
// "Player", with the ragdoll switch and the aim line, and the same bones, masses and colliders as P_0.
TEST_F(ShopPreview, EverySkinIsTheRunsRagdollCharacter) {
  std::vector<std::string> reference;
  for (const Skins& skin : content::CurrentShopCatalogue().skins->Skins) {
    SCOPED_TRACE(skin.templatePath);
    eng::Prefs::DeleteAll();
    eng::Prefs::SetString("CurrentModelPath", skin.templatePath);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Sci-Fi City"));
    Frames(3);
    eng::GameObject* player = eng::GameObject::FindWithTag(TagPath::Player);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetComponent<PlayerController>(), nullptr);
    eng::GameObject* model = player->transform().GetChild(0)->gameObject();
    EXPECT_EQ(model->tag(), "Player");
    EXPECT_EQ(model->name(), skin.templatePath);
    EXPECT_EQ(model->transform().GetSiblingIndex(), 0);
    EXPECT_NE(model->GetComponent<RagdollController>(), nullptr);
    bool aimLine = false;
    for (int i = 0; i < model->transform().childCount(); ++i)
      aimLine = aimLine || model->transform().GetChild(i)->gameObject()->name() == "Player/DrawLine";
    EXPECT_TRUE(aimLine) << "no aim line";
    std::vector<std::string> bones = Skeleton(model);
    EXPECT_EQ(bones.size(), 11u);
    for (std::string& b : bones) b.erase(0, skin.templatePath.size());
    if (reference.empty()) reference = bones;
    EXPECT_EQ(bones, reference);
  }
}

// A first launch in the preview, a purchase and a change of skin through the shop's own buttons.
TEST_F(ShopPreview, BuyingAndWearingASkinThroughTheShop) {
  eng::Prefs::SetInt("Money", 300);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("ShopPreview"));
  Frames(3);
  eng::GameObject* preview = eng::GameObject::Find("Stage/MenuCharacter/Preview");
  ASSERT_NE(preview, nullptr);
  eng::GameObject* model = preview->transform().GetChild(0)->gameObject();
  EXPECT_EQ(model->name(), "Player/P_0");
  EXPECT_TRUE(model->GetComponent<eng::Animator>()->GetBool("Swing")) << "the preview does not dance";

  Click(eng::GameObject::Find("Canvas/SkinsButton"));
  eng::GameObject* panel = eng::GameObject::Find("Canvas/SkinShopPanel");
  ASSERT_NE(panel, nullptr);
  eng::Transform* list = panel->transform().Find("Card/Scroll/List");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(size_t(list->childCount()), content::CurrentShopCatalogue().skins->Skins.size());
  std::vector<Skin*> entries;
  for (int i = 0; i < list->childCount(); ++i) entries.push_back(list->GetChild(i)->gameObject()->GetComponent<Skin>());
  EXPECT_TRUE(entries[0]->SelectImg->activeSelf());
  EXPECT_TRUE(entries[0]->UseButton->activeSelf());
  for (size_t i = 1; i < entries.size(); ++i) {
    EXPECT_FALSE(entries[i]->SelectImg->activeSelf()) << i;
    EXPECT_TRUE(entries[i]->BuyButton->activeSelf()) << i;
  }
  Skin* cowboy = entries[1];
  ASSERT_EQ(cowboy->templatePath, "Player/P_1");
  ASSERT_EQ(cowboy->_skinPrice, 300);
  eng::Text* coins = panel->transform().Find("Card/Coins/Count")->gameObject()->GetComponent<eng::Text>();
  EXPECT_EQ(coins->text(), "300");

  Click(cowboy->BuyButton.Get());
  EXPECT_EQ(PlayerPrefsController::Instance()->Money(), 0);
  EXPECT_EQ(coins->text(), "0") << "the balance shown is not the new one";
  Click(cowboy->UseButton.Get());
  EXPECT_EQ(preview->transform().GetChild(0)->gameObject()->name(), "Player/P_1");
  EXPECT_TRUE(cowboy->SelectImg->activeSelf());
  EXPECT_FALSE(entries[0]->SelectImg->activeSelf());

  // Back closes the shop; the lineup, enabled again, shows the new skin and marks it.
  EXPECT_TRUE(eng::BackAction::Run());
  Frames(2);
  EXPECT_FALSE(panel->activeSelf());
  eng::Transform* lineup = eng::GameObject::Find("Stage/MenuCharacter/Lineup")->transform().Find("P_1");
  ASSERT_NE(lineup, nullptr);
  EXPECT_TRUE(lineup->gameObject()->activeSelf());
  EXPECT_NE(lineup->Find("Marker"), nullptr);
}

// Six skins are taller than the card: a drag, even one that starts on an entry's button, scrolls the list
// until the last entry shows, and buys nothing.
TEST_F(ShopPreview, TheSkinListScrollsToItsLastEntry) {
  eng::Prefs::SetInt("Money", 5000);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("ShopPreview"));
  Frames(2);
  Click(eng::GameObject::Find("Canvas/SkinsButton"));
  eng::GameObject* panel = eng::GameObject::Find("Canvas/SkinShopPanel");
  eng::Transform* list = panel->transform().Find("Card/Scroll/List");
  const eng::Rect view =
      panel->transform().Find("Card/Scroll")->gameObject()->GetComponent<eng::RectTransform>()->GetWorldRect();
  auto* last = list->GetChild(list->childCount() - 1)->gameObject()->GetComponent<eng::RectTransform>();
  EXPECT_LT(last->GetWorldRect().y, view.y) << "the last entry already shows whole";

  Skin* knight = list->GetChild(2)->gameObject()->GetComponent<Skin>();
  eng::Vector2 at = knight->BuyButton->GetComponent<eng::RectTransform>()->GetWorldRect().Center();
  eng::Input::InjectPress(at);
  Frames(1);
  for (int i = 0; i < 20; ++i) {
    at.y += 25;
    eng::Input::InjectMove(at);
    Frames(1);
  }
  eng::Input::InjectRelease();
  Frames(60);
  EXPECT_GE(last->GetWorldRect().y, view.y - 1) << "the last entry cannot be reached";
  EXPECT_EQ(PlayerPrefsController::Instance()->Money(), 5000) << "the drag bought the skin";
}

// Use on the worn skin plays the entry's hint: it visibly shakes and grows for a moment, then settles back.
TEST_F(ShopPreview, TheHintShakesTheEntryAndSettles) {
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("ShopPreview"));
  Frames(2);
  Click(eng::GameObject::Find("Canvas/SkinsButton"));
  eng::Transform* list = eng::GameObject::Find("Canvas/SkinShopPanel")->transform().Find("Card/Scroll/List");
  Skin* worn = list->GetChild(0)->gameObject()->GetComponent<Skin>();
  auto* rt = worn->gameObject()->GetComponent<eng::RectTransform>();
  const eng::Rect still = rt->GetWorldRect();
  worn->OnClickUseButton();
  float widest = 0;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    widest = std::max(widest, rt->GetWorldRect().width);
  }
  EXPECT_GT(widest, still.width + 8) << "no visible hint";
  Frames(60);
  EXPECT_NEAR(rt->GetWorldRect().width, still.width, 0.5f);
  EXPECT_NEAR(rt->GetWorldRect().x, still.x, 0.5f);
}
