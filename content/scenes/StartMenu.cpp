// "StartMenu": the start menu. The worn character in front of the chosen map's backdrop, the counters on top,
// the shop, map, sign-in and board buttons down the left, the endless mode, rating, more games and coming
// soon down the right, and the start button under the character. Panels (daily reward, maps, rating, the
// help prompt and the fans panel, the shops) open over it; back closes the panel in front, and with
// nothing open asks before quitting.
#include <cmath>
#include <string>
#include <vector>

#include "content/Build.h"
#include "content/MenuCatalogue.h"
#include "content/Tuning.h"
#include "content/scenes/BoardObjects.h"
#include "content/scenes/DesktopPanels.h"
#include "content/scenes/MapPictures.h"
#include "content/scenes/MenuParts.h"
#include "content/scenes/Palette.h"
#include "content/scenes/Scenes.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/DynamicBatch.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/progression/CreateCube.h"
#include "game/progression/LeaderBoard.h"
#include "game/progression/ManBGControl.h"
#include "game/progression/MapData.h"
#include "game/progression/SelectMap.h"
#include "game/progression/SignSystem.h"
#include "game/progression/StartEndlessModel.h"
#include "game/progression/TouchSelectMap.h"
#include "game/services/RateUs.h"
#include "game/ui/EndHelp.h"
#include "game/ui/LookStory.h"
#include "game/ui/ShowAchievement.h"
#include "game/ui/StartEenu.h"
#include "game/ui/Tips.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

using namespace palette;

// Deduces T from the pointer, so a lambda capture can be written as H(panel) without naming the
// type.
template <class T>
eng::Handle<T> H(T* p) {
  return eng::Handle<T>(p);
}

// A button's handler on a component, called through a handle (the component may be gone by the click).
template <class T, void (T::*Method)()>
void Bind(eng::Button* b, T* target) {
  // The method is a template argument, so the lambda carries only the handle. AddListener adds to
  // what the button already does and replaces nothing, which is why a button here can be bound and
  // also open a panel.
  b->onClick.AddListener([h = H(target)] {
    if (T* t = h.Get()) (t->*Method)();
  });
}

// Does nothing when the object is gone, so click handlers can call it without a check of their
// own. Repeating a state is harmless too, which the help flow relies on when two listeners hide
// the same panel.
void SetShown(const eng::Handle<eng::GameObject>& h, bool on) {
  if (eng::GameObject* go = h.Get()) go->SetActive(on);
}

// Half the height as corner radius gives round ends at whatever size is asked: the 300 by 96 start
// button gets 48. The label is passed out through labelOut only when a caller needs to change its
// text later, as the claim and use buttons do.
eng::Button* Pill(const std::string& name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                  const std::string& label, int fontSize, Color colour, eng::Text** labelOut = nullptr) {
  eng::Image* img = UiImage(name, parent, anchor, size, pos, colour, size.y / 2);
  eng::Text* t = UiText("Label", &img->transform(), {0.5f, 0.5f}, size, {0, 0}, label, fontSize, Color::White());
  t->SetBold(true);
  t->SetWrap(false);  // one line at any window scale
  if (labelOut) *labelOut = t;
  return img->gameObject()->AddComponent<eng::Button>();
}

// A round button of the side columns: a glyph over a short label, like the board button.
eng::Button* Round(const std::string& name, eng::Transform* parent, Vector2 anchor, Vector2 pos, const std::string& glyph,
                   Color glyphColour, const std::string& label, eng::Text** labelOut = nullptr) {
  // A radius of 46 on a 92 by 92 image makes a circle. The columns place its centre 64 from the
  // screen's side, which leaves 18 between the circle and the edge.
  eng::Image* back = UiImage(name, parent, anchor, {92, 92}, pos, Color(1, 1, 1, 0.85f), 46);
  UiText("Icon", &back->transform(), {0.5f, 0.5f}, {90, 50}, {0, 11}, glyph, 36, glyphColour);
  eng::Text* t = UiText("Label", &back->transform(), {0.5f, 0.5f}, {90, 34}, {0, -26}, label, 15, kInk);
  t->SetBold(true);
  if (labelOut) *labelOut = t;
  return back->gameObject()->AddComponent<eng::Button>();
}

// A modal panel: a dim layer that takes every press, a card, a title and a close button; back closes it.
struct Panel {
  // The root's active flag is the panel's open state, and the panel's own logic (SignSystem,
  // SelectMap, RateUs) is attached to it. Contents belong on the card instead, so that their
  // anchors measure from the card's edges and not from the screen's.
  eng::GameObject* root;
  eng::Transform* card;
};
// The panel comes back already hidden, and callers fill the card afterwards. Closing is wired in
// here, so a caller only has to arrange the opening, through Opens or SetActive.
Panel MakePanel(const std::string& name, eng::Transform* canvas, Vector2 size, const std::string& title, Color titleColour) {
  eng::Image* layer = UiImage(name, canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.12f, 0.14f, 0.24f, 0.6f));
  // The image is made with no size of its own; stretching it over the canvas is what lets it dim
  // the whole menu and catch the presses outside the card.
  layer->rectTransform()->Stretch();
  eng::Image* card = UiImage("Card", &layer->transform(), {0.5f, 0.5f}, size, {0, 10}, Color(1, 1, 1, 0.97f), 30);
  eng::Image* band = UiImage("TitleBand", &card->transform(), {0.5f, 1}, {size.x - 40, 64}, {0, -48}, titleColour, 32);
  band->SetRaycastTarget(false);
  UiText("Title", &band->transform(), {0.5f, 0.5f}, {size.x - 60, 64}, {0, 0}, title, 30, Color::White())->SetBold(true);
  // The cross sits 20 in from the card's corner with a radius of 26, so it sticks out by 6 on both
  // sides. BuildStartMenu finds the fans panel's cross by the name "CloseButton", so a new name
  // has to be changed there as well.
  eng::Image* close = UiImage("CloseButton", &card->transform(), {1, 1}, {52, 52}, {-20, -20}, Color::Hex(0xE0604E), 26);
  UiText("Label", &close->transform(), {0.5f, 0.5f}, {52, 52}, {0, 2}, "\xC3\x97", 34, Color::White())->SetBold(true);
  // One handler serves both the cross and back, each getting its own copy. It holds a handle to
  // the layer, because this function's local pointers are gone by the time it runs.
  auto hide = [h = H(layer->gameObject())] { SetShown(h, false); };
  close->gameObject()->AddComponent<eng::Button>()->onClick.AddListener(hide);
  layer->gameObject()->AddComponent<eng::BackAction>()->onBack.AddListener(hide);
  layer->gameObject()->SetActive(false);
  return {layer->gameObject(), &card->transform()};
}

// Adds a listener that shows the panel and never toggles it; hiding is left to the handlers from
// MakePanel. The optional shops are checked for null before they are passed in.
eng::Button* Opens(eng::Button* b, eng::GameObject* panel) {
  b->onClick.AddListener([h = H(panel)] { SetShown(h, true); });
  return b;
}

// The counters on top: coins, tools, oil drums and stars, kept current as rewards land and maps are bought.
struct MenuCounters : eng::Component {
  // TopBar fills these in after it has added the component, so Refresh skips a handle that gives
  // no text.
  eng::Handle<eng::Text> coins, tools, oils, stars;
  void OnEnable() override {
    // Events raised while the component was disabled have been missed, so subscribing is followed
    // by a full Refresh. The handler refers to this object, so each subscription has to be taken
    // back in OnDisable.
    EventCenter::Instance()->AddEventListener(AllEventName::ShowReward, EventHandler::Of<&MenuCounters::Refresh>(this));
    Refresh();
  }
  void OnDisable() override {
    EventCenter::Instance()->RemoveEventListener(AllEventName::ShowReward, EventHandler::Of<&MenuCounters::Refresh>(this));
  }
  // Reads all four counts from the preferences each time and keeps no copy. Whoever changes a
  // count must therefore store it before raising ShowReward, or the old number is shown again.
  void Refresh() {
    auto* p = PlayerPrefsController::Instance();
    auto set = [](eng::Handle<eng::Text>& h, int v) {
      if (eng::Text* t = h.Get()) t->SetText(std::to_string(v));
    };
    set(coins, p->Money());
    set(tools, p->Tool());
    set(oils, p->OllDrum());
    set(stars, p->HaveStar());
  }
};

// Follows the chosen map: the name over the start button, and each page's use button ("USE" or "IN USE").
struct ChosenMapView : eng::Component {
  eng::Handle<eng::Text> name;
  // One entry for each map page, appended by MapsPanel. The map text must be spelled exactly as in
  // MapData, since Refresh compares it with the chosen name.
  struct Page {
    std::string map;
    eng::Handle<eng::Text> useLabel;
    eng::Handle<eng::Image> useBack;
  };
  std::vector<Page> pages;
  void OnEnable() override {
    // ChangeScene is the event this view takes as news of another chosen map. The Refresh after it
    // covers a choice made while the view was disabled, and gives the first text to a name label
    // that is built empty.
    EventCenter::Instance()->AddEventListener(AllEventName::ChangeScene, EventHandler::Of<&ChosenMapView::Refresh>(this));
    Refresh();
  }
  void OnDisable() override {
    EventCenter::Instance()->RemoveEventListener(AllEventName::ChangeScene, EventHandler::Of<&ChosenMapView::Refresh>(this));
  }
  void Refresh() {
    const std::string_view chosen = MapData::ChosenMap();
    if (eng::Text* t = name.Get()) t->SetText(chosen);
    for (Page& p : pages) {
      // The page whose name equals the chosen map reads "IN USE" in the muted colour, and the
      // others read "USE" in kGo. Only the look changes here: the button keeps its listener and
      // can still be pressed in both states.
      const bool on = p.map == chosen;
      if (eng::Text* t = p.useLabel.Get()) t->SetText(on ? "\xE2\x9C\x94 IN USE" : "USE");
      if (eng::Image* i = p.useBack.Get()) i->SetColor(on ? kMuted : kGo);
    }
  }
};

// A page's requirement rows: what the player holds over what the map asks, red while short.
struct RequirementView : eng::Component {
  struct Row {
    eng::Handle<eng::Text> text;
    int need = 0;
    // A pointer to one of the controller's getters lets the same Refresh serve stars, drums, tools
    // and coins. It starts null and is called without a check, so a row that has a text must also
    // have its getter set, as MapsPanel does.
    int (PlayerPrefsController::*have)() const = nullptr;
  };
  std::vector<Row> rows;
  void OnEnable() override {
    EventCenter::Instance()->AddEventListener(AllEventName::ShowReward, EventHandler::Of<&RequirementView::Refresh>(this));
    Refresh();
  }
  void OnDisable() override {
    EventCenter::Instance()->RemoveEventListener(AllEventName::ShowReward, EventHandler::Of<&RequirementView::Refresh>(this));
  }
  void Refresh() {
    auto* p = PlayerPrefsController::Instance();
    for (Row& r : rows)
      if (eng::Text* t = r.text.Get()) {
        // The count is fetched through the row's getter at each refresh, so it follows rewards and
        // purchases. Holding 30 of 50 gives "30 / 50" in kShort; at 50 the text turns to kGo,
        // because having exactly enough is enough.
        const int have = (p->*r.have)();
        t->SetText(std::to_string(have) + " / " + std::to_string(r.need));
        t->SetColor(have >= r.need ? kGo : kShort);
      }
  }
};

// Today's reward waits: nothing claimed yet on this calendar day.
bool ClaimWaits() {
  // ParseTime returns an optional. When it holds no time, kNever takes the place of the last
  // claim, so the comparison below needs no separate case for a player who has not claimed yet.
  const auto last = StartEndlessModel::ParseTime(eng::Prefs::GetString(SignSystem::LastReceiveTime, ""));
  return !SignSystem::IsOneDay(last ? *last : SignSystem::kNever, SignSystem::Now());
}

// The daily reward button's dot: shown while today's reward waits, gone once the panel counts down.
struct ClaimDot : eng::Component {
  // BuildStartMenu makes the dot together with its button but can set sign only once the panel
  // exists, so Update tolerates either one missing.
  eng::Handle<eng::GameObject> dot;
  eng::Handle<SignSystem> sign;
  // Whether the dot shows is decided once, from the stored claim time. Update can only take it
  // away afterwards; it never brings it back.
  void Start() override { SetShown(dot, ClaimWaits()); }
  void Update() override {
    SignSystem* s = sign.Get();
    eng::GameObject* d = dot.Get();
    // The activeSelf test makes this a single switch: after the dot is hidden, later frames change
    // nothing.
    if (s && d && s->isShowTime && d->activeSelf()) d->SetActive(false);
  }
};

// The promotion page is drawn by the web view above every canvas, so it would show through any panel that
// opens over the menu: it is only up while back would ask to quit, that is while nothing is open.
struct PromoOnlyOverMenu : eng::Component {
  eng::Handle<eng::GameObject> promo;
  eng::Handle<eng::BackAction> menuBack;
  void LateUpdate() override {
    eng::GameObject* p = promo.Get();
    if (!p) return;
    // An open panel has a BackAction of its own, which becomes the current one in place of the
    // menu's. With the daily reward open the two differ, clear is false and the promotion goes
    // away; when the panel closes they match again and it returns.
    const bool clear = eng::BackAction::current() == menuBack.Get();
    // Switches only on a change. This component is attached to the canvas and not to the
    // promotion, so hiding the promotion does not switch off the code that has to show it again.
    if (p->activeSelf() != clear) p->SetActive(clear);
  }
};

void Lighting() {
  // The settings are static, so values from another scene are cleared before the menu's own are
  // written.
  eng::RenderSettings::Reset();
  eng::RenderSettings::skyColor = Color::Hex(0x9CC8F0);
  eng::RenderSettings::horizonColor = Color::Hex(0xEAF2FF);
  eng::RenderSettings::ambientLight = Color::Hex(0xA8B0D0);
  eng::GameObject* sun = eng::GameObject::Create("Directional Light");
  sun->transform().SetEulerAngles({40, -35, 0});
  auto* light = sun->AddComponent<eng::Light>();
  light->color = Color::Hex(0xFFF3E4);
  light->shadows = true;
  light->shadowStrength = 0.4f;
}

// The 3D part: the camera, the map's backdrop behind everything, the podium, the theme piece and the
// character. Returns the backdrop's renderer.
eng::MeshRenderer* Stage() {
  // The character stands a little above the screen's middle, between the title and the start button.
  eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 1.25f, -6.4f});
  // The camera looks along +Z from z = -6.4 and slightly down, from a height of 1.25 to 0.72 at
  // the origin. Things meant to face the player must therefore face -Z.
  camGo->transform().LookAt({0, 0.72f, 0});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = 40;
  cam->nearClipPlane = 0.3f;
  // The backdrop at z = 18 is 24.4 away from the camera, well inside this limit; moving it back
  // past the limit would leave only the background colour.
  cam->farClipPlane = 100;
  cam->clearFlags = eng::CameraClear::SolidColor;
  cam->backgroundColor = Color::Hex(0x2E2E73);

  // The backdrop: an unlit picture far behind, wide enough for any window shape.
  auto* back = MeshPart("Backdrop", nullptr, eng::Meshes::Box({42, 36, 0.01f}), Color::White(), {0, 3.5f, 18});
  auto* r = back->GetComponent<eng::MeshRenderer>();
  r->castShadows = false;
  // Unlit keeps the sun and the ambient light from tinting the picture, so it shows in its own
  // colours. BuildStartMenu hands this renderer to ManBGControl together with the four map
  // pictures.
  r->material().unlit = true;

  // A height of 0.3 centred at -0.15 puts the podium's top at exactly y = 0, the height of the
  // character's root. A change of height needs half of it as the new offset, or the feet sink in
  // or float. The rim's radius is 0.06 larger, so it shows as a ring around the foot.
  eng::GameObject* podium = MeshPart("Podium", nullptr, eng::Meshes::RoundedCylinder(0.78f, 0.3f, 0.08f, 48),
                                     Color::Hex(0xF4F1FA), {0, -0.15f, 0}, 0.4f);
  MeshPart("Rim", &podium->transform(), eng::Meshes::RoundedCylinder(0.84f, 0.1f, 0.04f, 48), Color::Hex(0xFFC83D),
           {0, -0.12f, 0}, 0.5f);

  // The chosen map's theme piece, beside the character.
  eng::GameObject* piece = eng::GameObject::Create("ThemePiece");
  piece->transform().SetPosition({1.35f, 0, 1.2f});
  auto* cube = piece->AddComponent<CreateCube>();
  cube->Scifi = "Theme/SciFi";
  cube->WinterFall = "Theme/WinterFall";
  cube->Western = "Theme/Western";
  cube->Pirate = "Theme/Pirate";
  piece->AddComponent<eng::DynamicBatch>();

  // The character faces its root's +Z; the camera looks at it from -Z.
  eng::GameObject* character = eng::GameObject::Create("MenuCharacter");
  character->transform().SetLocalEulerAngles({0, 180, 0});
  BuildMenuCharacter(&character->transform());
  // BuildMenuCharacter reports nothing back, so an empty root is the sign that it built no
  // character.
  if (character->transform().childCount() == 0) {
    // No menu character in this build: the worn model stands in, idling, its bodies held still.
    std::string path = PlayerPrefsController::Instance()->CurrentModelPath();
    // The choice falls in steps: the worn model's template, then "Player/P_0", and if that is
    // missing too the root stays empty and the menu still opens.
    if (!eng::Resources::HasTemplate(path)) path = "Player/P_0";
    if (eng::GameObject* model = eng::Resources::HasTemplate(path) ? eng::Resources::Instantiate(path) : nullptr) {
      std::vector<eng::Rigidbody*> bodies;
      model->GetComponentsInChildren<eng::Rigidbody>(bodies, true);
      // The menu has no gameplay to hold the model up, so each of its rigid bodies is made
      // kinematic; otherwise physics would pull it off the podium.
      for (eng::Rigidbody* rb : bodies) rb->SetIsKinematic(true);
      // With false the model keeps its local pose and so takes on the root's half turn toward the
      // camera. Keeping the world pose instead would leave it with its back to the player.
      model->transform().SetParent(&character->transform(), false);
    }
  }
  return r;
}

// The counter icons that the sign-in panel later gives to SignSystem as its reward targets. Stars
// have no entry, because the days offer coins, tools, oil drums or the badge.
struct Counters {
  eng::GameObject* coinIcon;
  eng::GameObject* toolIcon;
  eng::GameObject* oilIcon;
};
// Builds the counters, the title and the badge on the bar, and returns the icons because
// SignInPanel, built much later, needs them.
Counters TopBar(eng::Transform* bar) {
  auto* counters = bar->gameObject()->AddComponent<MenuCounters>();
  // Takes either a sprite or a glyph: a null sprite selects the glyph, and the argument not used
  // may be null. It returns the icon and the count's text, since the icon serves as a target and
  // the text goes to MenuCounters.
  auto pill = [&](const std::string& name, float x, const eng::Sprite* sprite, const char* glyph) {
    // The pills are 104 wide and their centres 108 apart (60, 168, 276, 384), which leaves 4
    // between neighbours and 8 before the first. A fifth would go at 492.
    eng::Image* back = UiImage(name, bar, {0, 1}, {104, 46}, {x, -44}, Color(1, 1, 1, 0.82f), 23);
    eng::GameObject* icon;
    if (sprite) {
      eng::Image* i = UiImage("Icon", &back->transform(), {0, 0.5f}, {36, 36}, {24, 0}, Color::White());
      i->SetSprite(*sprite);
      icon = i->gameObject();
    } else {
      icon = UiText("Icon", &back->transform(), {0, 0.5f}, {40, 40}, {24, 1}, glyph, 30, Color::Hex(0xFFB81F))->gameObject();
    }
    // The "0" only stands in until MenuCounters writes the real count.
    eng::Text* n = UiText("Count", &back->transform(), {0, 0.5f}, {60, 40}, {76, 0}, "0", 22, kInk, eng::TextAnchor::MiddleLeft);
    n->SetBold(true);
    n->SetWrap(false);  // a count never breaks over two lines, whatever the window's scale
    return std::pair{icon, n};
  };
  auto [coinIcon, coins] = pill("CoinCounter", 60, &CoinSprite(), nullptr);
  auto [toolIcon, tools] = pill("ToolCounter", 168, &NutSprite(), nullptr);
  auto [oilIcon, oils] = pill("OllCounter", 276, &OilDrumSprite(), nullptr);
  auto [starIcon, stars] = pill("StarCounter", 384, nullptr, "\xE2\x98\x85");
  (void)starIcon;
  counters->coins = coins;
  counters->tools = tools;
  counters->oils = oils;
  counters->stars = stars;

  eng::Text* title = UiText("Title", bar, {0.5f, 1}, {480, 90}, {0, -118}, "LEAPLING", 62, Color::White());
  title->SetBold(true);
  title->SetOutline(true, Color::Hex(0x3A3F78), 4);
  title->SetShadow(true, Color(0.1f, 0.1f, 0.3f, 0.35f), {0, -5});
  // The badge of a completed week of daily rewards, under the title.
  eng::Image* badge = UiImage("AchievementBadge", bar, {0.5f, 1}, {200, 30}, {0, -176}, Color::Hex(0xFFB81F), 15);
  badge->SetRaycastTarget(false);
  UiText("Label", &badge->transform(), {0.5f, 0.5f}, {200, 30}, {0, 0}, "\xE2\x98\x85 DAILY CHAMPION", 15, Color::White())
      ->SetBold(true);
  badge->gameObject()->SetActive(false);
  // ShowAchievement is attached to the bar and not to the badge, which starts hidden, so the
  // badge's state does not affect the component that holds it.
  bar->gameObject()->AddComponent<ShowAchievement>()->content = badge->gameObject();
  return {coinIcon, toolIcon, oilIcon};
}

// The sign-in panel: seven day tiles with their marks, the claim and the double claim.
eng::GameObject* SignInPanel(eng::Transform* canvas, const Counters& targets, eng::GameObject* flyLayer) {
  Panel p = MakePanel("SignInPanel", canvas, {480, 640}, "Daily Reward", kVideo);
  auto* sign = p.root->AddComponent<SignSystem>();
  // The days must be set before the loop, which reads each tile's reward from sign->days. The
  // catalogue has to supply kDays entries, as the loop indexes them without a check.
  sign->days = MenuCatalogue::Current().signIn;
  for (int i = 0; i < SignSystem::kDays; ++i) {
    const bool last = i == SignSystem::kDays - 1;
    // Four tiles fill the upper row at x = -159, -53, 53 and 159, and three the lower one at -106,
    // 0 and 106. With tiles 96 wide and steps of 106, the gap is 10.
    const float x = i < 4 ? -159.0f + 106.0f * float(i) : last ? 106.0f : -106.0f + 106.0f * float(i - 4);
    const float y = i < 4 ? -170.0f : -300.0f;
    eng::Image* tile = UiImage("Day" + std::to_string(i + 1), p.card, {0.5f, 1}, {96, 118}, {x, y},
                               last ? Color::Hex(0xFFF1C7) : Color::Hex(0xEEF1FA), 18);
    UiText("Day", &tile->transform(), {0.5f, 1}, {96, 26}, {0, -16}, "DAY " + std::to_string(i + 1), 16, kMuted)->SetBold(true);
    const SignSystem::Day& d = sign->days[size_t(i)];
    // The achievement day shows a badge and no amount; the other days show an icon and the amount
    // of a single claim, not of the double one.
    if (d.achievement) {
      UiText("Icon", &tile->transform(), {0.5f, 0.5f}, {60, 50}, {0, 0}, "\xE2\x98\x85", 44, Color::Hex(0xFFB81F));
      UiText("Amount", &tile->transform(), {0.5f, 0}, {96, 28}, {0, 18}, "BADGE", 16, kInk)->SetBold(true);
    } else {
      eng::Image* icon = UiImage("Icon", &tile->transform(), {0.5f, 0.5f}, {44, 44}, {0, 0}, Color::White());
      // Whatever is neither COIN nor TOOL falls through to the oil drum, so a new reward type
      // needs its own case here.
      icon->SetSprite(d.type == RewardType::COIN ? CoinSprite() : d.type == RewardType::TOOL ? NutSprite() : OilDrumSprite());
      UiText("Amount", &tile->transform(), {0.5f, 0}, {96, 28}, {0, 18}, "\xC3\x97" + std::to_string(d.single.amount), 20,
             kInk)->SetBold(true);
    }
    // The claimed mark over the tile.
    eng::Image* mark = UiImage("Mark", &tile->transform(), {0.5f, 0.5f}, {96, 118}, {0, 0}, Color(0.3f, 0.76f, 0.54f, 0.82f), 18);
    UiText("Check", &mark->transform(), {0.5f, 0.5f}, {96, 80}, {0, 0}, "\xE2\x9C\x94", 56, Color::White());
    mark->gameObject()->SetActive(false);
    // The marks are appended in day order, so an index in RewardedImg is the same as an index in
    // days. They start hidden.
    sign->RewardedImg.push_back(mark->gameObject());
  }
  eng::Text* claimLabel = nullptr;
  eng::Text* doubleLabel = nullptr;
  eng::Button* claim = Pill("ClaimButton", p.card, {0.5f, 0}, {300, 66}, {0, 170}, "CLAIM", 28, kGo, &claimLabel);
  // The literal is split before the 2 because a hex escape takes in every hex digit that follows;
  // joined, the 2 would become part of the escape.
  eng::Button* twice = Pill("DoubleButton", p.card, {0.5f, 0}, {300, 66}, {0, 90}, "\xE2\x96\xB6  CLAIM \xC3\x97" "2", 26,
                            kVideo, &doubleLabel);
  UiText("Hint", p.card, {0.5f, 0}, {420, 30}, {0, 36}, "Come back every day: day 7 earns a badge", 17, kMuted);
  sign->receiveButton = claim;
  sign->receiveText = claimLabel;
  sign->receiveTextView = "CLAIM";
  sign->receiveDoubleButton = twice;
  sign->receiveDoubleText = doubleLabel;
  sign->receiveDoubleTextView = claimLabel ? doubleLabel->text() : "";
  sign->_coinTarget = targets.coinIcon;
  sign->_toolTarget = targets.toolIcon;
  sign->_ollTarget = targets.oilIcon;
  sign->_rewardTarget = flyLayer;
  // The argument is the claim's multiple: 1 here, 2 on the double button. Bind takes only methods
  // without parameters, so these two handlers are written out.
  claim->onClick.AddListener([h = H(sign)] {
    if (SignSystem* s = h.Get()) s->OnSignClick(1);
  });
  twice->onClick.AddListener([h = H(sign)] {
    if (SignSystem* s = h.Get()) s->OnSignClick(2);
  });
  return p.root;
}

// The map list: four pages in a scroll view with arrows, each with its picture, requirements and looks.
eng::GameObject* MapsPanel(eng::Transform* canvas, ChosenMapView* chosen) {
  // Builds the pages and enters each one in chosen->pages, so the ChosenMapView that already sits
  // on the main screen also keeps the use buttons current.
  Panel p = MakePanel("MapsPanel", canvas, {500, 780}, "Maps", kMain);
  auto* select = p.root->AddComponent<SelectMap>();
  eng::Text* stars = UiText("Stars", p.card, {0.5f, 1}, {90, 34}, {62, -106}, "X0", 24, Color::Hex(0xFFB81F),
                            eng::TextAnchor::MiddleLeft);
  stars->SetBold(true);
  UiText("StarIcon", p.card, {0.5f, 1}, {40, 34}, {0, -106}, "\xE2\x98\x85", 26, Color::Hex(0xFFB81F));
  select->_starCount = stars;

  const float pageW = 400, pageH = 580;
  // The image is fully transparent: it gives the scroll view an area to drag on without hiding the
  // card. The RectMask cuts off the neighbouring pages outside its 400 by 580.
  eng::Image* view = UiImage("MapScroll", p.card, {0.5f, 0.5f}, {pageW, pageH}, {0, -50}, Color(1, 1, 1, 0));
  view->gameObject()->AddComponent<eng::RectMask>();
  // The pivot on the left edge makes position 0 show the first page, with the others running off
  // to the right. The width is a fixed four pages, 1600, while the loop below runs over
  // MapData::All, so another map means changing this number too.
  eng::RectTransform* contentRt = UiElement("Content", &view->transform(), {0, 0.5f}, {pageW * 4, pageH}, {0, 0}, {0, 0.5f});
  auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
  scroll->SetContent(contentRt);
  scroll->SetMovementType(eng::ScrollRect::MovementType::Elastic);
  auto* pager = view->gameObject()->AddComponent<TouchSelectMap>();
  pager->parent = &contentRt->transform();
  pager->moveTime = 0.3f;

  const auto& maps = MenuCatalogue::Current().maps;
  // One index ties together the map's name, its catalogue requirement and its picture, so the
  // three lists must keep the same order. BuildStartMenu uses the same picture numbers for the
  // backdrops.
  for (size_t i = 0; i < MapData::All.size(); ++i) {
    const content::MapRequirement& req = maps[i];
    // The offset is the page's centre: 200, 600, 1000 and 1400 for the four pages.
    eng::RectTransform* page = UiElement("Page" + std::to_string(i + 1), &contentRt->transform(), {0, 0.5f},
                                         {pageW, pageH}, {pageW * (float(i) + 0.5f), 0});
    eng::Transform* pt = &page->transform();
    eng::Image* pic = UiImage("Picture", pt, {0.5f, 1}, {340, 250}, {0, -130}, Color::White(), 22);
    pic->SetSprite(MapPicture(int(i)));
    pic->SetRaycastTarget(false);
    eng::Text* name = UiText("SceneName", pt, {0.5f, 1}, {380, 44}, {0, -282}, std::string(MapData::All[i]), 30, kInk);
    name->SetBold(true);

    auto* entry = page->gameObject()->AddComponent<MapData>();
    entry->MapName = std::string(MapData::All[i]);
    entry->StarNumber = req.stars;
    entry->OllNumber = req.oilDrums;
    entry->ToolNumber = req.tools;
    entry->CoinNumber = req.coins;
    entry->m_sceneName = name;

    // Requirements: star, oil drum, tool, coin.
    auto* reqView = page->gameObject()->AddComponent<RequirementView>();
    // The chips are laid out against the page first and moved under the Lock object later with
    // their place kept. They then vanish with the locked look, and their offsets can still be
    // written relative to the page.
    std::vector<eng::Transform*> needRows;
    const float rowY = -330;
    struct Need {
      const char* glyph;
      const eng::Sprite* sprite;
      int need;
      int (PlayerPrefsController::*have)() const;
    };
    // Each entry has either a glyph or a sprite, and the branch below goes by the sprite. The
    // amount needed and the getter for what the player holds stand side by side, so a row cannot
    // compare stars with coins.
    const Need needs[] = {{"\xE2\x98\x85", nullptr, req.stars, &PlayerPrefsController::HaveStar},
                          {nullptr, &OilDrumSprite(), req.oilDrums, &PlayerPrefsController::OllDrum},
                          {nullptr, &NutSprite(), req.tools, &PlayerPrefsController::Tool},
                          {nullptr, &CoinSprite(), req.coins, &PlayerPrefsController::Money}};
    for (int k = 0; k < 4; ++k) {
      // Odd k goes right, and k / 2 drops the fraction to give the row: k = 0 and 1 land at y =
      // -330, k = 2 and 3 at -374, 44 lower.
      const float x = k % 2 == 0 ? -95.0f : 95.0f, y = rowY - float(k / 2) * 44;
      eng::Image* chip = UiImage("Need", pt, {0.5f, 1}, {176, 38}, {x, y}, Color::Hex(0xEEF1FA), 19);
      needRows.push_back(&chip->transform());
      if (needs[k].sprite) {
        eng::Image* i2 = UiImage("Icon", &chip->transform(), {0, 0.5f}, {28, 28}, {22, 0}, Color::White());
        i2->SetSprite(*needs[k].sprite);
      } else {
        UiText("Icon", &chip->transform(), {0, 0.5f}, {30, 30}, {22, 1}, needs[k].glyph, 24, Color::Hex(0xFFB81F));
      }
      eng::Text* t = UiText("Count", &chip->transform(), {0, 0.5f}, {130, 32}, {106, 0}, "0 / 0", 19, kInk,
                            eng::TextAnchor::MiddleLeft);
      t->SetBold(true);
      reqView->rows.push_back({t, needs[k].need, needs[k].have});
    }

    // The locked look: a padlock and the unlock button. The unlocked look: the use button.
    eng::RectTransform* lock = UiElement("Lock", pt, {0.5f, 0}, {pageW, 90}, {0, 50});
    eng::Image* shade = UiImage("Shade", pt, {0.5f, 1}, {340, 250}, {0, -130}, Color(0.1f, 0.1f, 0.2f, 0.45f), 22);
    shade->SetRaycastTarget(false);
    // The shade was placed with the picture's own anchor, size and offset so that it covers it
    // exactly. Passing true keeps that place while making it a child of Lock, which has another
    // anchor and size.
    shade->transform().SetParent(&lock->transform(), true);
    UiText("Padlock", &shade->transform(), {0.5f, 0.5f}, {300, 100}, {0, 0}, "LOCKED", 34, Color::White())->SetBold(true);
    eng::Button* unlock = Pill("UnlockButton", &lock->transform(), {0.5f, 0.5f}, {240, 64}, {0, 0}, "UNLOCK", 28, kVideo);
    Bind<MapData, &MapData::OnUnLockButtonLick>(unlock, entry);
    eng::RectTransform* open = UiElement("UnLock", pt, {0.5f, 0}, {pageW, 90}, {0, 50});
    eng::Text* useLabel = nullptr;
    eng::Button* use = Pill("UseButton", &open->transform(), {0.5f, 0.5f}, {240, 64}, {0, 0}, "USE", 28, kGo, &useLabel);
    // Where a locked map lists what it needs, an unlocked one says it is ready.
    for (eng::Transform* need : needRows) need->SetParent(&lock->transform(), true);
    UiText("Ready", &open->transform(), {0.5f, 0.5f}, {380, 40}, {0, 158}, "\xE2\x9C\x94 Unlocked: ready to play", 22, kGo)
        ->SetBold(true);
    Bind<MapData, &MapData::OnUseSceneButtonLick>(use, entry);
    // A page starts in its locked look. MapData receives both objects below, so that it can swap
    // them.
    open->gameObject()->SetActive(false);
    entry->Lock = lock->gameObject();
    entry->UnLock = open->gameObject();
    // The use button's own image is passed along with its label, because Refresh recolours the
    // button as well as rewording it.
    chosen->pages.push_back({entry->MapName, useLabel, use->GetComponent<eng::Image>()});

    eng::Image* hint = UiImage("NotEnough", pt, {0.5f, 0}, {340, 46}, {0, 124}, kShort, 23);
    UiText("Text", &hint->transform(), {0.5f, 0.5f}, {330, 40}, {0, 0}, "Not enough to unlock yet", 20, Color::White())->SetBold(true);
    entry->Tips = hint->gameObject();
  }

  // An arrow reaches 64 in from the card's edge while the scroll view begins at 50, so they
  // overlap by 14. The arrows are made after the view so that they lie on top of it.
  eng::Button* left = Pill("LeftArrow", p.card, {0, 0.5f}, {56, 56}, {36, 40}, "\xE2\x97\x80", 26, Color(0.36f, 0.42f, 1, 0.9f));
  eng::Button* right = Pill("RightArrow", p.card, {1, 0.5f}, {56, 56}, {-36, 40}, "\xE2\x96\xB6", 26, Color(0.36f, 0.42f, 1, 0.9f));
  Bind<TouchSelectMap, &TouchSelectMap::OnLeftButtonClick>(left, pager);
  Bind<TouchSelectMap, &TouchSelectMap::OnRightButtonClick>(right, pager);
  return p.root;
}

// The rating panel's four- and five-star buttons: the support mail and the store page, through the panel's RateUs.
void BindRatingStars(eng::GameObject* panel, eng::Button* four, eng::Button* five) {
  // RateUs sits on the panel's root, and both listeners hold it through a handle, so a press after
  // the panel is gone does nothing.
  auto* rate = panel->AddComponent<RateUs>();
  four->onClick.AddListener([h = eng::Handle<RateUs>(rate)] {
    if (RateUs* r = h.Get()) r->FourStar();
  });
  five->onClick.AddListener([h = eng::Handle<RateUs>(rate)] {
    if (RateUs* r = h.Get()) r->FiveStar();
  });
}

// The rating panel: five stars. Four opens the support mail, five the store page; fewer just thank.
eng::GameObject* RatingPanel(eng::Transform* canvas) {
  Panel p = MakePanel("RatingPanel", canvas, {460, 360}, "Rate Leapling", Color::Hex(0xFFB81F));
  UiText("Question", p.card, {0.5f, 1}, {420, 60}, {0, -120}, "How do you like leaping?", 24, kInk);
  std::vector<eng::Button*> stars;
  for (int i = 0; i < 5; ++i) {
    // The image is invisible and serves as a press area of 72 by 72 around the glyph. The centres
    // run from -160 to 160 in steps of 80, which leaves 8 between the areas.
    eng::Image* s = UiImage("Star" + std::to_string(i + 1), p.card, {0.5f, 0.5f}, {72, 72}, {-160.0f + 80.0f * float(i), -10},
                            Color(1, 1, 1, 0), 36);
    UiText("Glyph", &s->transform(), {0.5f, 0.5f}, {72, 72}, {0, 0}, "\xE2\x98\x85", 58, Color::Hex(0xFFB81F));
    stars.push_back(s->gameObject()->AddComponent<eng::Button>());
  }
  UiText("Note", p.card, {0.5f, 0}, {420, 60}, {0, 60}, "Four stars tell us what to mend,\nfive take you to the store page",
         17, kMuted);
  auto close = [h = H(p.root)] { SetShown(h, false); };
  for (int i = 0; i < 3; ++i)
    stars[size_t(i)]->onClick.AddListener([close] {
      // The thanks is shown by the Tips layer and not by this panel, so it stays visible when the
      // next line closes the panel.
      Tips::OnTriggerTips("Thanks! We'll keep making it better");
      close();
    });
  BindRatingStars(p.root, stars[3], stars[4]);
  // The closing listener is added after the ones from BindRatingStars, so the mail or store call
  // comes before the panel that carries RateUs is hidden.
  for (eng::Button* b : {stars[3], stars[4]}) b->onClick.AddListener(close);
  return p.root;
}

// The popup comes back hidden and its panel takes no raycasts, so it does not itself stop presses
// meant for the menu under it. All four messages share one place on the screen.
eng::GameObject* Message(const std::string& name, eng::Transform* layer, const std::string& text, Color colour) {
  eng::Image* panel = UiImage(name, layer, {0.5f, 0.5f}, {420, 90}, {0, 140}, colour, 24);
  panel->SetRaycastTarget(false);
  UiText("Text", &panel->transform(), {0.5f, 0.5f}, {400, 80}, {0, 0}, text, 26, Color::White())->SetBold(true);
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

void TipsLayer(eng::Transform* canvas) {
  eng::RectTransform* rt = UiElement("Tips", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rt->Stretch();
  auto* tips = rt->gameObject()->AddComponent<Tips>();
  const Color card(0.16f, 0.18f, 0.28f, 0.9f);
  tips->ComingSoon = Message("ComingSoon", &rt->transform(), "More maps coming soon!", card);
  tips->NotEnoughMoney = Message("NotEnoughMoney", &rt->transform(), "Not enough coins", Color(0.88f, 0.31f, 0.23f, 0.92f));
  tips->Achievement = Message("Achievement", &rt->transform(), "\xE2\x98\x85 Achievement unlocked!", Color(1.0f, 0.62f, 0.1f, 0.94f));
  tips->NotHave = Message("NotHave", &rt->transform(), "You don't own this yet", card);
  // Starts empty and hidden. It has no card behind it, so the bold face and the outline have to
  // carry it over whatever is on screen, and it takes no raycasts.
  eng::Text* freeText = UiText("NormalTips", &rt->transform(), {0.5f, 0.5f}, {460, 90}, {0, 140}, "", 28, Color::White());
  freeText->SetBold(true);
  freeText->SetOutline(true, Color(0.1f, 0.11f, 0.2f, 0.95f), 2.5f);
  freeText->SetRaycastTarget(false);
  freeText->gameObject()->SetActive(false);
  tips->NoramlTIps = freeText;
}

}  // namespace

// The order of the calls is also the drawing order: bar and main screen first, then the panels,
// then the tips, with the reward layer lifted to the top at the end. Several parts are built
// before something they refer to, so those links (claimDot->sign, chosen->pages) are filled in
// further down.
void BuildStartMenu() {
  Lighting();
  eng::MeshRenderer* backdrop = Stage();
  eng::GameObject::Create("LeaderBoard")->AddComponent<LeaderBoard>();
  BuildAdObjects();

  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->SetLayer(eng::layers::UI);
  canvasGo->AddComponent<eng::Canvas>()->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
  eng::Transform* canvas = &canvasGo->transform();
  auto* menu = canvasGo->AddComponent<StartEenu>();
  // QuitApplication is a static hook: the menu component quits through it and so does not need to
  // know the app class.
  StartEenu::QuitApplication = [] { eng::App::Quit(); };

  auto* bg = canvasGo->AddComponent<ManBGControl>();
  // The picture numbers follow the order of MapData::All, the same numbers the map pages use, so a
  // map's page and its backdrop show the same picture.
  bg->Scifi = MapPicture(0);
  bg->Winterfall = MapPicture(1);
  bg->Western = MapPicture(2);
  bg->Pirate = MapPicture(3);
  bg->BGRenderer = backdrop;

  eng::RectTransform* barRt = UiElement("TopBar", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  barRt->Stretch();
  const Counters counters = TopBar(&barRt->transform());

  // The bar and the main screen are separate layers, each stretched over the canvas, so the help
  // flow can hold and show them on their own while its panels lie beside them.
  eng::RectTransform* mainRt = UiElement("Main", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  mainRt->Stretch();
  eng::Transform* main = &mainRt->transform();

  // Left column.
  eng::Button* skin = Round("SkinButton", main, {0, 0.5f}, {64, 200}, "\xE2\x99\x9A", kMain, "SKINS");
  Bind<StartEenu, &StartEenu::OnClickSkinButton>(skin, menu);
  eng::Button* dance = Round("DanceButton", main, {0, 0.5f}, {64, 92}, "\xE2\x99\xAA", Color::Hex(0xFF5C8A), "DANCES");
  eng::Button* daily = Round("SignInButton", main, {0, 0.5f}, {64, -16}, "\xE2\x98\x80", kVideo, "DAILY");
  eng::Image* dot = UiImage("Dot", &daily->transform(), {1, 1}, {22, 22}, {-12, -12}, kShort, 11);
  dot->SetRaycastTarget(false);
  // ClaimDot is attached to the button and not to the dot, so it goes on working after it has
  // hidden the dot.
  auto* claimDot = daily->gameObject()->AddComponent<ClaimDot>();
  claimDot->dot = dot->gameObject();
  LeaderboardButton(main, {0, 0.5f}, {64, -124});
  eng::GameObject* promo = BuildPromoRect(main, {0, 0.5f}, {104, 104}, {64, -240});
  // A build without the promotion is a normal case: it is logged, the place stays empty, and the
  // component that hides the promotion is left out below.
  if (!promo) eng::Log::Info("start menu: no cross-promotion rectangle in this build");

  // Right column.
  eng::Button* maps = Round("MapsButton", main, {1, 0.5f}, {-64, 200}, "\xE2\x9A\x91", Color::Hex(0x2FB5A3), "MAPS");
  eng::Text* endlessLabel = nullptr;
  // Built by hand and not with Round, because the label is longer: it gets a smaller size, a
  // slightly wider box and no wrapping. StartEndlessModel takes both the button and the label.
  eng::Image* endlessBack = UiImage("EndlessButton", main, {1, 0.5f}, {92, 92}, {-64, 92}, Color(1, 1, 1, 0.85f), 46);
  UiText("Icon", &endlessBack->transform(), {0.5f, 0.5f}, {90, 40}, {0, 18}, "\xE2\x9A\x94", 30, Color::Hex(0x8B7BFF));
  endlessLabel = UiText("Label", &endlessBack->transform(), {0.5f, 0.5f}, {92, 40}, {0, -20}, "Rank Battle", 12, kInk);
  endlessLabel->SetBold(true);
  endlessLabel->SetWrap(false);
  auto* endlessButton = endlessBack->gameObject()->AddComponent<eng::Button>();
  auto* endless = endlessBack->gameObject()->AddComponent<StartEndlessModel>();
  endless->m_EndlessButton = endlessButton;
  endless->m_text = endlessLabel;
  Bind<StartEndlessModel, &StartEndlessModel::OnStartEndlessModel>(endlessButton, endless);
  eng::Button* rate = Round("RateButton", main, {1, 0.5f}, {-64, -16}, "\xE2\x98\x85", Color::Hex(0xFFB81F), "RATE US");
  eng::Button* more = Round("MoreGamesButton", main, {1, 0.5f}, {-64, -124}, "\xE2\x96\xA6", kMain, "MORE");
  Bind<StartEenu, &StartEenu::OnClickMoreGame>(more, menu);
  eng::Button* soon = Round("ComingSoonButton", main, {1, 0.5f}, {-64, -232}, "\xE2\x80\xA6", kMuted, "SOON");
  Bind<StartEenu, &StartEenu::OnComingSoon>(soon, menu);

  // Under the character: the chosen map and the start button; the small buttons at the bottom.
  eng::Image* mapTag = UiImage("ChosenMap", main, {0.5f, 0}, {260, 40}, {0, 262}, Color(1, 1, 1, 0.82f), 20);
  eng::Text* mapName = UiText("Name", &mapTag->transform(), {0.5f, 0.5f}, {250, 40}, {0, 0}, "", 22, kInk);
  mapName->SetBold(true);
  // Sitting on the main layer, the view refreshes again whenever that layer is shown after being
  // hidden. Its pages are still empty here; MapsPanel adds them.
  auto* chosen = mainRt->gameObject()->AddComponent<ChosenMapView>();
  chosen->name = mapName;
  eng::Button* start = Pill("StartButton", main, {0.5f, 0}, {300, 96}, {0, 178}, "\xE2\x96\xB6  START", 40, kGo);
  Bind<StartEenu, &StartEenu::OnStartGame>(start, menu);
  // The three small buttons are 130, 150 and 130 wide at x = -150, 0 and 150, which leaves 10
  // between them.
  eng::Button* intro = Pill("IntroButton", main, {0.5f, 0}, {130, 48}, {-150, 66}, "INTRO", 20, Color(0.23f, 0.25f, 0.38f, 0.78f));
  Bind<LookStory, &LookStory::OnLookStory>(intro, mainRt->gameObject()->AddComponent<LookStory>());
  eng::Button* nice = Pill("NiceGameButton", main, {0.5f, 0}, {150, 48}, {0, 66}, "\xE2\x99\xA5 NICE GAME", 20, Color::Hex(0xFF5C8A));
  Bind<StartEenu, &StartEenu::OnCLickNiceGameButton>(nice, menu);
  eng::Button* exit = Pill("ExitButton", main, {0.5f, 0}, {130, 48}, {150, 66}, "EXIT", 20, Color(0.23f, 0.25f, 0.38f, 0.78f));
  Bind<StartEenu, &StartEenu::OnClickEixtButton>(exit, menu);

  // The settings gear and the question back asks with nothing open (on the canvas, before any panel).
  BuildDesktopPanels(canvas);
  if (promo) {
    auto* cover = canvas->gameObject()->AddComponent<PromoOnlyOverMenu>();
    cover->promo = promo;
    // The canvas's own BackAction is the one that asks about quitting, and the call above has to
    // have added it before it can be fetched here.
    cover->menuBack = canvas->gameObject()->GetComponent<eng::BackAction>();
  }

  // Panels, over the menu.
  eng::RectTransform* flyRt = UiElement("RewardFly", canvas, {0.5f, 0.5f}, {10, 10}, {0, -150});
  // The reward layer is made before this panel because SignSystem needs it, although it has to end
  // up above the panel.
  eng::GameObject* signIn = SignInPanel(canvas, counters, flyRt->gameObject());
  Opens(daily, signIn);
  // The dot was built long before the panel, so it learns only now whose isShowTime to watch.
  claimDot->sign = signIn->GetComponent<SignSystem>();
  Opens(maps, MapsPanel(canvas, chosen));
  Opens(rate, RatingPanel(canvas));
  // A null panel means this build has no such shop, and the button then raises a tip instead. On
  // the skin and dance buttons this comes on top of the StartEenu handler bound earlier, so a
  // press runs both.
  if (eng::GameObject* skinShop = BuildSkinShopPanel(canvas)) Opens(skin, skinShop);
  else skin->onClick.AddListener([] { Tips::OnTriggerTips("The skin shop opens soon"); });
  if (eng::GameObject* danceShop = BuildDanceShopPanel(canvas)) Opens(dance, danceShop);
  else dance->onClick.AddListener([] { Tips::OnTriggerTips("The dance shop opens soon"); });

  // The help flow: the prompt once the player has 50 coins, and the fans panel after it was taken.
  Panel help = MakePanel("HelpPanel", canvas, {460, 420}, "Join the fans!", Color::Hex(0xFF5C8A));
  UiText("Text", help.card, {0.5f, 1}, {400, 150}, {0, -170},
         "You're leaping well!\nFollow our fan page for tips,\nand get a free star \xE2\x98\x85", 24, kInk);
  eng::Button* goFans = Pill("GoToFansButton", help.card, {0.5f, 0}, {280, 66}, {0, 110}, "GO TO FANS  \xE2\x98\x85+1", 24, kGo);
  Panel fans = MakePanel("FansPanel", canvas, {460, 420}, "Thanks, fan!", Color::Hex(0xFF5C8A));
  UiText("Text", fans.card, {0.5f, 1}, {400, 150}, {0, -170},
         "Your star is in the counter.\nLand in the centre, chain\nperfects and open all four maps!", 24, kInk);
  eng::Button* endHelp = Pill("EndHelpButton", fans.card, {0.5f, 0}, {220, 66}, {0, 110}, "GOT IT", 26, kMain);
  // The flow sits on the canvas, outside the four objects it is given, so hiding one of them does
  // not disable it.
  auto* helpFlow = canvasGo->AddComponent<EndHelp>();
  helpFlow->_GamePanel = barRt->gameObject();
  helpFlow->_MainPanel = mainRt->gameObject();
  helpFlow->_FansPanel = fans.root;
  helpFlow->_HelpPanel = help.root;
  Bind<EndHelp, &EndHelp::OnGoToFansClick>(goFans, helpFlow);
  // Closing the fans panel (its button, the close cross or back) finishes the help and brings the menu back.
  auto finish = [flow = H(helpFlow), bar = H(barRt->gameObject()), mainPanel = H(mainRt->gameObject()),
                 panel = H(fans.root)] {
    // OnEndHelpClick runs first, and the layers are then set outright: the fans panel off, the bar
    // and the main screen on. The menu therefore comes back even if the flow component is gone.
    if (EndHelp* f = flow.Get()) f->OnEndHelpClick();
    SetShown(panel, false);
    SetShown(bar, true);
    SetShown(mainPanel, true);
  };
  endHelp->onClick.AddListener(finish);
  // The cross and back already hide the panel through MakePanel's handler, which does not bring
  // back the bar and the main screen. Adding finish here gives all three ways out the same ending;
  // hiding the panel twice changes nothing.
  fans.card->Find("CloseButton")->gameObject()->GetComponent<eng::Button>()->onClick.AddListener(finish);
  fans.root->GetComponent<eng::BackAction>()->onBack.AddListener(finish);

  TipsLayer(canvas);
  // Moves the reward layer above the panels and the tips, so what is shown on it is not covered by
  // the sign-in panel it belongs to. A layer added to the canvas after this line would lie over
  // it.
  flyRt->transform().SetAsLastSibling();

  // Today's reward waits: the panel opens with the menu.
  if (ClaimWaits() && PlayerPrefsController::Instance()->Help() != 1) signIn->SetActive(true);
}

}  // namespace content
