// "Player/Skin" and "Player/Dance": one entry of a shop. A card with the item's picture and name, the price
// badge and the buy button (shown until the item is owned), the use button (shown once owned) and the marker
// of the worn skin or chosen dance; and the entry's hint animation, a shake and pulse on its "Tips" trigger.
#include <memory>
#include <string>

#include "content/Build.h"
#include "content/templates/ShopTemplates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/TemplatePath.h"
#include "game/progression/DanceData.h"
#include "game/progression/Skin.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;

const Color kInk = Color::Hex(0x3A4060);
const Color kBuy = Color::Hex(0x4CC38A);
const Color kUse = Color::Hex(0x5B6CFF);
const Color kGold = Color::Hex(0xFFB52E);

// The first call builds the controller and the static keeps it, so each skin and dance entry gets
// the same object. Changing a clip or transition here changes both kinds of entry.
std::shared_ptr<eng::AnimatorController> EntryController() {
  static std::shared_ptr<eng::AnimatorController> controller = [] {
    // The empty path addresses the object being animated, here the card's root. Both keys of each
    // track are equal, so the loop simply holds the card at scale 1 and no rotation.
    auto still = std::make_shared<eng::AnimationClip>("Still", true);
    still->Scale("", {{0, {1, 1, 1}}, {1, {1, 1, 1}}});
    still->EulerRotation("", {{0, {0, 0, 0}}, {1, {0, 0, 0}}});
    auto tips = std::make_shared<eng::AnimationClip>("Tips", false);
    // The swing about z dies away through 5, -5, 3.5 and -2 degrees. Rotation and scale both end
    // at 0.4 s on the pose that Still holds, so going back to it shows no jump.
    tips->EulerRotation("", {{0, {0, 0, 0}}, {0.06f, {0, 0, 5}}, {0.14f, {0, 0, -5}}, {0.22f, {0, 0, 3.5f}},
                             {0.3f, {0, 0, -2}}, {0.4f, {0, 0, 0}}});
    tips->Scale("", {{0, {1, 1, 1}}, {0.12f, {1.07f, 1.07f, 1}}, {0.4f, {1, 1, 1}}});
    auto c = std::make_shared<eng::AnimatorController>("ShopEntry");
    c->AddTrigger("Tips");
    c->AddState("Still", still);
    c->AddState("Tips", tips);
    // ToSelf lets a new trigger start the shake again while Tips is still playing. The way back
    // has no condition and rests on the exit time alone.
    c->AddTransition(std::string(eng::AnimatorController::kAnyState), "Tips").If("Tips").ToSelf();
    c->AddTransition("Tips", "Still").ExitTime(1);
    return c;
  }();
  return controller;
}

// Pointers into one card's hierarchy, owned by the engine's objects and not by this struct. Entry
// fills it, and the builders copy the pointers into their component.
struct EntryParts {
  eng::GameObject* root;
  eng::Image* picture;
  eng::Text *name, *price;
  eng::GameObject *marker, *coinItem;
  eng::Button *buy, *use;
};

// Both buttons of a card come from here with the same anchor and offset, so they lie exactly on
// top of each other. At most one of them should be active at a time.
eng::Button* EntryButton(const char* name, eng::Transform* card, const char* label, Color colour) {
  eng::Image* img = UiImage(name, card, {0.5f, 0}, {176, 50}, {0, 36}, colour, 25);
  UiText("Label", &img->transform(), {0.5f, 0.5f}, {176, 50}, {0, 0}, label, 24, Color::White())->SetBold(true);
  return img->gameObject()->AddComponent<eng::Button>();
}

// Builds what skins and dances share; only the root's name and the marker's word differ. The card
// starts as an item not yet owned: buy button showing, use button and marker hidden, with an empty
// name and a price of "0" as placeholders.
EntryParts Entry(std::string_view path, const char* markerLabel) {
  EntryParts p{};
  eng::Image* card = UiImage(std::string(path), nullptr, {0.5f, 0.5f}, kShopEntrySize, {0, 0}, Color::White(), 22);
  p.root = card->gameObject();
  eng::Transform* t = &card->transform();

  // Positions are element centres measured from the anchor. From the card's top the picture covers
  // 13 to 163, the name 163 to 197 and the price badge 197 to 231, so making one taller means
  // moving those below it.
  p.picture = UiImage("Picture", t, {0.5f, 1}, {150, 150}, {0, -88}, Color::White());
  p.picture->SetPreserveAspect(true);
  p.picture->SetRaycastTarget(false);
  p.name = UiText("Name", t, {0.5f, 1}, {210, 34}, {0, -180}, "", 24, kInk);
  p.name->SetBold(true);

  // The badge has no image of its own; it groups coin and price so that switching CoinItem off
  // hides both. Across its 140 units the coin spans -62 to -34 and the price box -25 to 65.
  eng::RectTransform* badge = UiElement("CoinItem", t, {0.5f, 1}, {140, 34}, {0, -214});
  eng::Image* coin = UiImage("Coin", &badge->transform(), {0.5f, 0.5f}, {28, 28}, {-48, 0}, Color::White());
  coin->SetSprite(CoinSprite());
  coin->SetRaycastTarget(false);
  p.price = UiText("Price", &badge->transform(), {0.5f, 0.5f}, {90, 32}, {20, 0}, "0", 24, Color::Hex(0xC98A0C),
                   eng::TextAnchor::MiddleLeft);
  p.price->SetBold(true);
  p.coinItem = badge->gameObject();

  p.buy = EntryButton("BuyButton", t, "BUY", kBuy);
  p.use = EntryButton("UseButton", t, "USE", kUse);
  // Hidden because it shares its place with the buy button.
  p.use->gameObject()->SetActive(false);

  // The marker: a gold frame round the card and a tick badge with its word.
  eng::RectTransform* marker = UiElement("SelectImg", t, {0.5f, 0.5f}, kShopEntrySize, {0, 0});
  // Each bar is moved inwards by half its thickness to end flush with the card: at height 290 the
  // top bar's centre is 145 - 3 = 142. Nothing drawn in the marker's images takes raycasts, since
  // the marker is added after the buttons and would otherwise catch their presses.
  const float w = kShopEntrySize.x, h = kShopEntrySize.y, b = 6;
  for (auto [pos, size] :
       {std::pair{Vector2(0, h / 2 - b / 2), Vector2(w, b)}, std::pair{Vector2(0, -h / 2 + b / 2), Vector2(w, b)},
        std::pair{Vector2(-w / 2 + b / 2, 0), Vector2(b, h)}, std::pair{Vector2(w / 2 - b / 2, 0), Vector2(b, h)}})
    UiImage("Frame", &marker->transform(), {0.5f, 0.5f}, size, pos, kGold)->SetRaycastTarget(false);
  // Centred 16 in from the top right corner with a half size of 24, the tick sticks out 8 beyond
  // the card on both sides.
  eng::Image* tick = UiImage("Tick", &marker->transform(), {1, 1}, {48, 48}, {-16, -16}, kGold, 24);
  tick->SetRaycastTarget(false);
  UiText("Mark", &tick->transform(), {0.5f, 0.5f}, {48, 48}, {0, 0}, "\xE2\x9C\x93", 30, Color::White())->SetBold(true);
  eng::Image* ribbon = UiImage("Ribbon", &marker->transform(), {0, 1}, {96, 28}, {56, -20}, kGold, 14);
  ribbon->SetRaycastTarget(false);
  UiText("Word", &ribbon->transform(), {0.5f, 0.5f}, {96, 28}, {0, 0}, markerLabel, 16, Color::White())->SetBold(true);
  marker->gameObject()->SetActive(false);
  p.marker = marker->gameObject();

  // The animator must sit on the root, because the clips' empty paths are meant for the whole
  // card.
  p.root->AddComponent<eng::Animator>()->SetController(EntryController());
  return p;
}

// The handler is a template argument, so the listener carries only the handle. Going through a
// handle instead of the raw pointer makes a click do nothing once the owner is gone.
template <class C, void (C::*Handler)()>
void Wire(eng::Button* button, C* owner) {
  eng::Handle<C> handle(owner);
  button->onClick.AddListener([handle] {
    if (C* c = handle.Get()) (c->*Handler)();
  });
}

// The component's fields are set after AddComponent returns, so nothing that runs inside that call
// can rely on them.
eng::GameObject* BuildSkinEntry() {
  EntryParts p = Entry(TemplatePath::Skin, "WORN");
  auto* skin = p.root->AddComponent<Skin>();
  skin->_skinImg = p.picture;
  skin->_skinMoneyText = p.price;
  skin->_name = p.name;
  skin->SelectImg = p.marker;
  skin->BuyButton = p.buy->gameObject();
  skin->UseButton = p.use->gameObject();
  skin->CoinItem = p.coinItem;
  Wire<Skin, &Skin::OnCLickBuyButton>(p.buy, skin);
  Wire<Skin, &Skin::OnClickUseButton>(p.use, skin);
  return p.root;
}

// Follows the same steps as the skin entry with DanceData's own field names. A part added to
// EntryParts has to be passed on in both builders.
eng::GameObject* BuildDanceEntry() {
  EntryParts p = Entry(TemplatePath::Dance, "CHOSEN");
  auto* dance = p.root->AddComponent<DanceData>();
  dance->_danceImg = p.picture;
  dance->_danceMoneyTxt = p.price;
  dance->_nameTxt = p.name;
  dance->selectImg = p.marker;
  dance->BuyButton = p.buy->gameObject();
  dance->UseButton = p.use->gameObject();
  dance->CoinItem = p.coinItem;
  Wire<DanceData, &DanceData::OnBuyButtonClick>(p.buy, dance);
  Wire<DanceData, &DanceData::OnUseButtonClick>(p.use, dance);
  return p.root;
}

}  // namespace

// The key of each template is the same constant that its builder gives the root as a name.
void RegisterShopTemplates() {
  eng::Resources::RegisterTemplate(std::string(TemplatePath::Skin), BuildSkinEntry);
  eng::Resources::RegisterTemplate(std::string(TemplatePath::Dance), BuildDanceEntry);
}

}  // namespace content
