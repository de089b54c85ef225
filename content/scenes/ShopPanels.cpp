// The skin and dance shops of the start menu, and the menu's 3D character (the worn skin dancing the chosen
// dance, the lineup of owned skins with its marker, and the menu's music).
#include <iterator>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "content/Build.h"
#include "content/ShopCatalogue.h"
#include "content/scenes/MenuParts.h"
#include "content/scenes/Palette.h"
#include "content/templates/Characters.h"
#include "content/templates/ShopTemplates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/DynamicBatch.h"
#include "engine/render/Meshes.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ChangeBGM.h"
#include "game/progression/CheckMainPlayer.h"
#include "game/progression/CreateDanceViewPanel.h"
#include "game/progression/CreateSkinViewPanel.h"
#include "game/progression/SkinChangePlayer.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

using palette::kInk;
using palette::kMain;

// The coin balance on a shop: read when shown and on every ShowReward (a purchase).
struct ShopCoins : eng::Component {
  eng::Handle<eng::Text> label;
  std::string text;  // reused, so a refresh allocates nothing once grown

  void OnEnable() override {
    EventCenter::Instance()->AddEventListener(AllEventName::ShowReward, EventHandler::Of<&ShopCoins::Refresh>(this));
    Refresh();
  }
  void OnDisable() override {
    EventCenter::Instance()->RemoveEventListener(AllEventName::ShowReward, EventHandler::Of<&ShopCoins::Refresh>(this));
  }
  void Refresh() {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{}", PlayerPrefsController::Instance()->Money());
    if (eng::Text* t = label.Get()) t->SetText(text);
  }
};

// Lays the entries of a shop's list out in rows of `columns` from the top, and sizes the list to hold them,
// whenever their number changes (the entries arrive when the panel is first opened).
struct ShopGrid : eng::Component {
  int columns = 2;
  Vector2 cell = kShopEntrySize;
  float gap = 16;
  int laidOut = -1;

  void LateUpdate() override {
    eng::Transform& t = transform();
    const int n = t.childCount();
    if (n == laidOut) return;
    laidOut = n;
    const int cols = columns > 0 ? columns : 1;
    const int rows = (n + cols - 1) / cols;
    auto* list = GetComponent<eng::RectTransform>();
    if (list) list->SetSizeDelta({list->sizeDelta().x, rows * (cell.y + gap) + gap});
    const float width = cols * cell.x + (cols - 1) * gap;
    for (int i = 0; i < n; ++i) {
      auto* rt = t.GetChild(i)->gameObject()->GetComponent<eng::RectTransform>();
      if (!rt) continue;
      const int row = i / cols, col = i % cols;
      rt->SetAnchors({0.5f, 1}, {0.5f, 1});
      rt->SetPivot({0.5f, 0.5f});
      rt->SetAnchoredPosition(
          {-width / 2 + cell.x / 2 + col * (cell.x + gap), -gap - cell.y / 2 - row * (cell.y + gap)});
    }
  }
};

struct ShopParts {
  eng::GameObject* root;
  eng::GameObject* list;
};

// A full-screen shop: the dimmed menu behind, a card with the title, the coin balance, the close button
// (and back) and a scrolling list of entries.
ShopParts ShopPanel(const char* name, eng::Transform* canvas, const char* title, Color accent) {
  eng::Image* dim = UiImage(name, canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.12f, 0.14f, 0.26f, 0.55f));
  dim->rectTransform()->Stretch();  // catches every press behind the card
  eng::GameObject* root = dim->gameObject();
  eng::Image* card = UiImage("Card", &dim->transform(), {0.5f, 0.5f}, {508, 860}, {0, -10}, Color::Hex(0xF3F5FB), 30);
  eng::Transform* c = &card->transform();
  eng::Image* head = UiImage("Header", c, {0.5f, 1}, {508, 96}, {0, -48}, accent, 30);
  head->SetRaycastTarget(false);
  UiText("Title", &head->transform(), {0.5f, 0.5f}, {300, 60}, {0, 0}, title, 38, Color::White())->SetBold(true);

  eng::Image* pill = UiImage("Coins", c, {0, 1}, {132, 44}, {90, -48}, Color(1, 1, 1, 0.92f), 22);
  pill->SetRaycastTarget(false);
  eng::Image* coin = UiImage("Icon", &pill->transform(), {0, 0.5f}, {34, 34}, {24, 0}, Color::White());
  coin->SetSprite(CoinSprite());
  coin->SetRaycastTarget(false);
  eng::Text* balance = UiText("Count", &pill->transform(), {0, 0.5f}, {86, 40}, {86, 0}, "0", 24, kInk,
                              eng::TextAnchor::MiddleLeft);
  balance->SetBold(true);
  balance->SetWrap(false);
  root->AddComponent<ShopCoins>()->label = balance;

  eng::Image* close = UiImage("CloseButton", c, {1, 1}, {60, 60}, {-48, -48}, Color(1, 1, 1, 0.92f), 30);
  UiText("X", &close->transform(), {0.5f, 0.5f}, {60, 60}, {0, 2}, "\xE2\x9C\x95", 30, accent)->SetBold(true);
  eng::Handle<eng::GameObject> self(root);
  auto hide = [self] {
    if (eng::GameObject* r = self.Get()) r->SetActive(false);
  };
  close->gameObject()->AddComponent<eng::Button>()->onClick.AddListener(hide);
  root->AddComponent<eng::BackAction>()->onBack.AddListener(hide);

  eng::Image* view = UiImage("Scroll", c, {0.5f, 0}, {480, 744}, {0, 390}, Color(1, 1, 1, 0));
  view->gameObject()->AddComponent<eng::RectMask>();
  eng::RectTransform* list = UiElement("List", &view->transform(), {0.5f, 1}, {480, 744}, {0, 0}, {0.5f, 1});
  list->gameObject()->AddComponent<ShopGrid>();
  auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
  scroll->SetContent(list);
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  scroll->SetMovementType(eng::ScrollRect::MovementType::Elastic);
  root->SetActive(false);
  return {root, list->gameObject()};
}

// A gold diamond that bobs over the worn model of the lineup.
eng::GameObject* LineupMarker(eng::Transform* parent) {
  eng::GameObject* marker = eng::GameObject::Create("Marker", parent);
  eng::GameObject* gem = MeshPart("Gem", &marker->transform(), eng::Meshes::Sphere(0.16f, 4, 2), Color::Hex(0xFFC83D),
                                  {0, 0, 0}, 0.9f);
  gem->transform().SetLocalScale({1, 1.6f, 1});
  static const std::shared_ptr<eng::AnimatorController> bob = [] {
    auto clip = std::make_shared<eng::AnimationClip>("Bob", true);
    clip->Position("Gem", {{0, {0, 0, 0}}, {0.6f, {0, 0.15f, 0}}, {1.2f, {0, 0, 0}}});
    clip->EulerRotation("Gem", {{0, {0, 0, 0}}, {0.6f, {0, 180, 0}}, {1.2f, {0, 360, 0}}}, eng::Interpolation::Linear);
    auto c = std::make_shared<eng::AnimatorController>("LineupMarker");
    c->AddState("Bob", clip);
    return c;
  }();
  marker->AddComponent<eng::Animator>()->SetController(bob);
  return marker;
}

}  // namespace

eng::GameObject* BuildSkinShopPanel(eng::Transform* canvas) {
  ShopParts p = ShopPanel("SkinShopPanel", canvas, "SKINS", kMain);
  auto* shop = p.root->AddComponent<CreateSkinViewPanel>();
  shop->panelParent = p.list;
  shop->skinModel = CurrentShopCatalogue().skins;
  return p.root;
}

eng::GameObject* BuildDanceShopPanel(eng::Transform* canvas) {
  ShopParts p = ShopPanel("DanceShopPanel", canvas, "DANCES", Color::Hex(0xFF5C8A));
  auto* shop = p.root->AddComponent<CreateDanceViewPanel>();
  shop->_parent = p.list;
  shop->_SelectDance = CurrentShopCatalogue().dances;
  return p.root;
}

void BuildMenuCharacter(eng::Transform* parent) {
  eng::GameObject* root = eng::GameObject::Create("MenuCharacter", parent);
  // The dancing skin, the lineup and the marker are many small pieces: a few batches draw them (the stage
  // draws itself, as its top lies flush with the podium's and must keep winning the same way).
  root->AddComponent<eng::DynamicBatch>()->movingOnly = true;

  // The worn skin, dancing, on a small stage; it faces the root's +Z, where the camera is meant to be.
  MeshPart("Stage", &root->transform(), eng::Meshes::RoundedCylinder(0.75f, 0.14f, 0.05f), Color::Hex(0xFFFFFF),
           {0, -0.07f, 0});
  eng::GameObject* preview = eng::GameObject::Create("Preview", &root->transform());
  preview->AddComponent<SkinChangePlayer>()->dancing = true;

  // The menu's music: the chosen dance's, switched as soon as another is chosen.
  eng::GameObject* music = eng::GameObject::Create("Music", &root->transform());
  auto* source = music->AddComponent<eng::AudioSource>();
  source->playOnAwake = false;
  source->group = eng::AudioGroup::Music;
  source->SetVolume(0.4f);
  source->SetLoop(true);
  music->AddComponent<ChangeBGM>();

  // Every skin of the catalogue stands in the lineup behind, shown once owned; the marker floats over the
  // worn one. Children are named by the last part of their path ("P_3"), which the saved lists contain.
  eng::GameObject* lineup = eng::GameObject::Create("Lineup", &root->transform());
  lineup->transform().SetLocalPosition({0, 0, -1.9f});
  const auto& skins = CurrentShopCatalogue().skins->Skins;
  const float spacing = 0.5f, scale = 0.5f;
  // The camera looks back along -Z, so the catalogue's order runs from +X (its left) to -X.
  const float x0 = spacing * float(skins.size() > 0 ? skins.size() - 1 : 0) / 2;
  for (size_t i = 0; i < skins.size(); ++i) {
    const std::string& path = skins[i].templatePath;
    eng::GameObject* model = eng::Resources::Instantiate(path);
    if (!model) continue;
    const size_t slash = path.rfind('/');
    model->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    model->transform().SetParent(&lineup->transform(), false);
    model->transform().SetLocalPosition({x0 - spacing * float(i), 0, 0});
    model->transform().SetLocalScale({scale, scale, scale});
    model->SetActive(false);
  }
  auto* check = lineup->AddComponent<CheckMainPlayer>();
  check->_selectPlayerTrans = LineupMarker(&lineup->transform());
  check->_selectIconInterval = spacing;
}

}  // namespace content
