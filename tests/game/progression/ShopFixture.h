#pragma once
// Shop entries, previews and dancers built the way the entry templates build them, on a fresh save, with the
// catalogue, pending interstitials and recorders reset.
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/core/Catalogue.h"
#include "game/progression/DanceData.h"
#include "game/progression/Skin.h"
#include "game/services/InterController.h"
#include "tests/game/gameplay/GameplayFixture.h"

class ShopTest : public GameplayTest {
 public:
  void SetUp() override {
    GameplayTest::SetUp();
    Catalogue::Clear();
    InterController::ShowCount = 0;
  }
  void TearDown() override {
    Catalogue::Clear();
    InterController::ShowCount = 0;
    GameplayTest::TearDown();
  }

  // An entry's hint animation: its "Tips" trigger moves it to the "Tips" state.
  static std::shared_ptr<eng::AnimatorController> EntryAnimation() {
    static auto c = [] {
      auto ctl = std::make_shared<eng::AnimatorController>("Entry");
      ctl->AddTrigger("Tips");
      ctl->AddState("Still", nullptr);
      ctl->AddState("Tips", nullptr);
      ctl->AddTransition(std::string(eng::AnimatorController::kAnyState), "Tips").If("Tips");
      return ctl;
    }();
    return c;
  }

  struct Parts {
    eng::GameObject *root, *marker, *buy, *use, *coin;
  };
  template <class C>
  static Parts Card(C*& component) {
    eng::BuildScope scope;
    Parts p{};
    p.root = eng::GameObject::Create("Entry");
    p.root->AddComponent<eng::Animator>()->SetController(EntryAnimation());
    p.marker = eng::GameObject::Create("Selected", &p.root->transform());
    p.marker->SetActive(false);
    p.buy = eng::GameObject::Create("Buy", &p.root->transform());
    p.use = eng::GameObject::Create("Use", &p.root->transform());
    p.use->SetActive(false);
    p.coin = eng::GameObject::Create("Coin", &p.root->transform());
    component = p.root->AddComponent<C>();
    return p;
  }

  // A skin entry as the shop makes it, started.
  Parts MakeSkin(Skin*& skin, const std::string& path, const std::string& name, int price) {
    Parts p = Card(skin);
    skin->SelectImg = p.marker;
    skin->BuyButton = p.buy;
    skin->UseButton = p.use;
    skin->CoinItem = p.coin;
    Skins record;
    record.templatePath = path;
    record.Name = name;
    record.skinPrice = price;
    skin->SetSkinData(record);
    Frame();
    return p;
  }
  Parts MakeDance(DanceData*& dance, const std::string& name, int price) {
    Parts p = Card(dance);
    dance->selectImg = p.marker;
    dance->BuyButton = p.buy;
    dance->UseButton = p.use;
    dance->CoinItem = p.coin;
    Dance record;
    record.DanceName = name;
    record.DancePrice = price;
    dance->SetDanceData(record);
    Frame();
    return p;
  }

  static bool HintPlayed(const Parts& p) {
    Frame();
    return p.root->GetComponent<eng::Animator>()->CurrentStateName() == "Tips";
  }
  int Sent(const std::string& name) const {
    int n = 0;
    for (auto& e : attribution.events) n += e.name == name;
    return n;
  }
};
