/*
 * Assembles the whole demo world in one pass: stage and camera, platforms, crates with a ragdoll,
 * the character and a canvas of widgets. The jump arc's handle travels from the platforms to the
 * slider, which reshapes the arc as it moves. The stage must come before the widgets, because it
 * resets the shared render settings and the fog toggle takes its first state from them. The demo
 * pointer finds widgets by object name, so those names are part of its script. What callers need
 * later is collected in the returned Scene.
 */
#include "tools/engine-gallery/GalleryScene.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tools/engine-gallery/DemoPointer.h"
#include "tools/engine-gallery/FitFieldOfView.h"
#include "tools/engine-gallery/GalleryCharacter.h"
#include "tools/engine-gallery/JumpArc.h"
#include "tools/engine-gallery/Palette.h"
#include "tools/engine-gallery/StatsLabel.h"

namespace gallery {

using eng::Color;
using eng::GameObject;
using eng::Vector2;
using eng::Vector3;

namespace {

// ---- 3D ---------------------------------------------------------------------------------------------

GameObject* Solid(const char* name, Vector3 at, std::shared_ptr<eng::Mesh> mesh, Color color, float gloss = 0.3f) {
  // Gives the object a mesh but no collider; the floor and the crates add their own, and the other
  // solids do not stop a falling body.
  auto* go = GameObject::Create(name);
  go->transform().SetPosition(at);
  go->AddComponent<eng::MeshRenderer>(std::move(mesh), palette::Lit(color, gloss));
  return go;
}

eng::Camera* BuildStage() {
  // The settings are shared by the whole program, so values left by an earlier scene are cleared
  // before the ones below are set.
  eng::RenderSettings::Reset();
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogColor = Color::Hex(0xE9ECF7);
  // The back row of primitives stands about 11 units from the camera, just short of the fog. The
  // far pillars are more than 22 units away, well inside it.
  eng::RenderSettings::fogStartDistance = 12;
  eng::RenderSettings::fogEndDistance = 38;
  // The same colour as the fog, so the distant floor melts into the sky without a visible edge.
  eng::RenderSettings::horizonColor = Color::Hex(0xE9ECF7);
  eng::RenderSettings::skyColor = Color::Hex(0xA9CBF2);
  eng::RenderSettings::shadowDistance = 24;

  auto* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({2.1f, 4.9f, -6.3f});
  camGo->transform().LookAt({2.3f, 1.2f, 1.7f});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = 48;
  // This component writes the camera's field of view from its own reference, so the two values of
  // 48 must be changed together.
  camGo->AddComponent<FitFieldOfView>()->referenceFieldOfView = 48;
  cam->farClipPlane = 120;
  cam->clearFlags = eng::CameraClear::Skybox;

  auto* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({48, 35, 0});  // from the front left, down and away from the camera
  auto* light = sun->AddComponent<eng::Light>();
  light->intensity = 1.05f;
  light->shadowStrength = 0.6f;

  // A big floor, so the fog has distance to work with.
  auto* floor = Solid("Floor", {3, 0, 10}, eng::Meshes::Plane(80, 80, 8), palette::Floor, 0.1f);
  floor->GetComponent<eng::MeshRenderer>()->castShadows = false;
  // The box is centred on the floor's height and 0.02 thick, so bodies rest 0.01 above the visible
  // plane.
  floor->AddComponent<eng::BoxCollider>()->SetSize({80, 0.02f, 80});

  // The primitives, in a row at the back; a second row further off shows the fog.
  using eng::Meshes;
  // Each height is half the size of the shape, so it stands on the floor: 0.5 for the box, 0.6 for
  // the cylinder of 1.2 and 0.75 for the capsule of 1.5.
  Solid("Box", {0.2f, 0.5f, 3.4f}, Meshes::Box({1, 1, 1}), palette::Pink)->transform().SetEulerAngles({0, 25, 0});
  Solid("Sphere", {1.8f, 0.6f, 3.4f}, Meshes::Sphere(0.6f), palette::Sky, 0.6f);
  Solid("Cylinder", {3.4f, 0.6f, 3.4f}, Meshes::Cylinder(0.5f, 1.2f), palette::Mint);
  Solid("Capsule", {4.9f, 0.75f, 3.4f}, Meshes::Capsule(0.4f, 1.5f), palette::Peach);
  // The pillars run from x = -3 to 13 in steps of 3.2; odd ones stand 2.5 further back and take
  // the other colour, which makes a zigzag.
  for (int i = 0; i < 6; ++i)
    Solid("FarPillar", {-3.0f + 3.2f * float(i), 1.5f, 16.0f + 2.5f * float(i % 2)}, Meshes::Cylinder(0.5f, 3),
          i % 2 ? palette::Lavender : palette::Sky);
  return cam;
}

// Two rounded platform tops joined by a jump arc, a fountain on one and a burst over the other.
eng::Handle<JumpArc> BuildPlatforms() {
  using eng::Meshes;
  Solid("RoundPlatform", {0.6f, 0.3f, 0.6f}, Meshes::RoundedCylinder(0.7f, 0.6f, 0.12f), palette::Lavender, 0.4f);
  Solid("SquarePlatform", {3.0f, 0.4f, 0.9f}, Meshes::RoundedBox({1.2f, 0.8f, 1.2f}, 0.14f, 0.2f), palette::Butter, 0.4f);

  auto* arcGo = GameObject::Create("JumpArc");
  auto* line = arcGo->AddComponent<eng::LineRenderer>();
  line->startWidth = 0.16f;
  line->endWidth = 0.07f;
  line->startColor = Color::Hex(0xFF8FAB);
  line->endColor = Color::Hex(0x8FA8FF, 0.85f);
  auto* arc = arcGo->AddComponent<JumpArc>();
  // The ends float 0.02 above the platform tops, which lie at 0.3 + 0.3 = 0.6 and 0.4 + 0.4 = 0.8,
  // so the line does not sink into them.
  arc->from = {0.6f, 0.62f, 0.6f};
  arc->to = {3.0f, 0.82f, 0.9f};
  arc->SetHeight(1.4f);

  // Continuous: a soft fountain rising from the round platform.
  auto* fountainGo = GameObject::Create("Fountain");
  fountainGo->transform().SetPosition({0.6f, 0.62f, 0.6f});
  fountainGo->transform().SetEulerAngles({-90, 0, 0});  // the cone opens along forward: up
  auto* fountain = fountainGo->AddComponent<eng::ParticleSystem>();
  fountain->looping = true;
  fountain->duration = 2;
  // With a lifetime of 1.3 seconds this keeps about 58 particles in the air at once.
  fountain->rateOverTime = 45;
  fountain->startLifetime = 1.3f;
  fountain->startSpeed = 3.2f;
  fountain->startSize = 0.16f;
  fountain->gravityModifier = 0.45f;
  fountain->shapeAngle = 14;
  fountain->shapeRadius = 0.15f;
  fountain->startColor = Color::Hex(0x9AD0EC);
  fountain->lifeStartColor = Color::White();
  // The end colour is fully transparent, so particles fade away instead of vanishing at full
  // strength.
  fountain->lifeEndColor = Color(1, 1, 1, 0);
  // A fixed seed, so the fountain does not draw different random numbers from run to run.
  fountain->SetRandomSeed(7);

  // Bursts: confetti popping over the sphere every 1.5 s.
  auto* burstGo = GameObject::Create("Confetti");
  // The sphere below reaches up to 0.6 + 0.6 = 1.2, so the confetti starts 0.4 above it.
  burstGo->transform().SetPosition({1.8f, 1.6f, 3.4f});
  auto* burst = burstGo->AddComponent<eng::ParticleSystem>();
  burst->looping = true;
  burst->duration = 1.5f;
  // With no steady rate the burst is the only source: 40 particles at 0.05 seconds into each loop.
  // They are gone by 1.15 seconds, so one burst clears before the next at 1.55.
  burst->rateOverTime = 0;
  burst->bursts = {{0.05f, 40}};
  burst->shape = eng::ParticleShape::Sphere;
  burst->shapeRadius = 0.1f;
  burst->startLifetime = 1.1f;
  burst->startSpeed = 2.4f;
  burst->startSize = 0.13f;
  burst->gravityModifier = 0.3f;
  burst->startColor = Color::Hex(0xFFB3C6);
  burst->sizeOverLifetime = true;
  burst->lifeStartSize = 1;
  burst->lifeEndSize = 0.3f;
  burst->SetRandomSeed(11);
  return arc;
}

// A few boxes to catch the ragdoll, which starts well above them.
float BuildPhysicsCorner(Scene& scene) {
  struct BoxSpec {
    Vector3 at, size;
    float yaw;
    Color color;
  };
  const BoxSpec boxes[] = {
      {{5.6f, 0.30f, 1.2f}, {0.9f, 0.60f, 1.1f}, 4, palette::Sky},
      {{6.5f, 0.36f, 1.3f}, {0.9f, 0.72f, 1.1f}, -6, palette::Mint},
      {{7.4f, 0.27f, 1.1f}, {0.9f, 0.54f, 1.1f}, 10, palette::Pink},
  };
  float top = 0;
  for (const BoxSpec& b : boxes) {
    auto* go = Solid("Crate", b.at, eng::Meshes::RoundedBox(b.size, 0.03f, 0.03f, 3), b.color);
    // Crates turn only about the vertical axis, which leaves their height alone; with a tilt the
    // top worked out below would be wrong.
    go->transform().SetEulerAngles({0, b.yaw, 0});
    go->AddComponent<eng::BoxCollider>()->SetSize(b.size);
    // Keeps the highest crate top: 0.60, then 0.30 and 0.36 of the second crate give 0.72, and the
    // third at 0.54 changes nothing. The pelvis therefore starts at 2.72.
    top = std::max(top, b.at.y + b.size.y * 0.5f);
  }
  // Lying nearly flat, head towards -X, a little turned so it lands unevenly.
  scene.ragdoll = BuildRagdoll({6.6f, top + 2.0f, 1.2f}, {12, 18, 82});
  return top;
}

// ---- UI ---------------------------------------------------------------------------------------------

GameObject* Ui(const std::string& name, GameObject* parent) {
  // The object comes with a rect that has not been laid out yet; the caller must place, stretch or
  // anchor it.
  auto* go = GameObject::Create(name, &parent->transform());
  go->SetLayer(eng::layers::UI);
  go->AddComponent<eng::RectTransform>();
  return go;
}
// Meant for objects made by Ui, which adds the component, so callers use the result without a null
// check.
eng::RectTransform* RT(GameObject* go) { return go->GetComponent<eng::RectTransform>(); }

// Placed from the parent's upper-left corner: x to the right, y downwards, in canvas units.
GameObject* UiAt(const std::string& name, GameObject* parent, Vector2 topLeft, Vector2 size) {
  auto* go = Ui(name, parent);
  // Anchor and pivot are both the upper-left corner. The y is negated because UI coordinates grow
  // upwards: {20, 58} becomes {20, -58}.
  RT(go)->Place({0, 1}, size, {topLeft.x, -topLeft.y}, {0, 1});
  return go;
}

eng::Image* AddImage(GameObject* go, Color c, float radius = 0) {
  auto* img = go->AddComponent<eng::Image>();
  img->SetColor(c);
  img->SetCornerRadius(radius);
  return img;
}

eng::Text* AddText(GameObject* go, std::string text, int size, Color c = palette::Ink,
                   eng::TextAnchor anchor = eng::TextAnchor::MiddleLeft, bool bold = false) {
  auto* t = go->AddComponent<eng::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetColor(c);
  t->SetAlignment(anchor);
  t->SetBold(bold);
  t->SetRaycastTarget(false);  // labels never swallow the pointer
  return t;
}

GameObject* Label(const std::string& name, GameObject* parent, Vector2 topLeft, Vector2 size, std::string text,
                  int fontSize, bool bold = false) {
  auto* go = UiAt(name, parent, topLeft, size);
  AddText(go, std::move(text), fontSize, palette::Ink, eng::TextAnchor::MiddleLeft, bold);
  return go;
}

// Spans the parent's width from `left` to its right edge, `top` below its top edge, `height` tall.
void TopBand(eng::RectTransform* rt, float left, float top, float height) {
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0, 1});
  // The anchors span the parent's width, so this x is a difference from that width. With left at
  // 400 it is -416: a parent 1280 wide leaves 864, from 400 to 1264, with a margin of 16 on the
  // right.
  rt->SetSizeDelta({-left - 16, height});
  rt->SetAnchoredPosition({left, -top});
}

void BuildButton(Scene& scene, GameObject* panel) {
  auto* go = UiAt("Button", panel, {20, 58}, {150, 48});
  auto* img = AddImage(go, Color::Hex(0x7FA7F5), 14);
  auto* button = go->AddComponent<eng::Button>();
  button->SetTargetGraphic(img);
  auto* caption = Ui("Caption", go);
  RT(caption)->Stretch();
  AddText(caption, "Press me", 22, Color::White(), eng::TextAnchor::MiddleCenter, true)->SetShadow(true);

  auto* countGo = Label("ClickCount", panel, {188, 58}, {150, 48}, "Clicks: 0", 22);
  auto* counter = countGo->AddComponent<ClickCounter>();
  // The counter subscribes to the button in its Start through this handle, so both handles must be
  // filled in before the build scope ends.
  counter->button = button;
  counter->label = countGo->GetComponent<eng::Text>();
  scene.clicks = counter;
}

void BuildSlider(GameObject* panel, eng::Handle<JumpArc> arc) {
  auto* label = Label("SliderLabel", panel, {20, 116}, {320, 28}, "", 20);
  auto* go = UiAt("Slider", panel, {20, 148}, {320, 28});
  AddImage(go, Color::Hex(0xDCD6EA), 14);
  auto* fillArea = Ui("FillArea", go);
  RT(fillArea)->Stretch();
  auto* fill = Ui("Fill", fillArea);
  RT(fill)->Stretch();
  // The fill ignores the pointer, so a press on the coloured part reaches the track beneath it.
  AddImage(fill, Color::Hex(0xF59AB0), 14)->SetRaycastTarget(false);
  // The handle's centre travels inset by its half width, so it never overhangs the track.
  auto* handleArea = Ui("HandleArea", go);
  RT(handleArea)->Stretch();
  // The 320 wide track leaves 288 for the handle area, so the handle's centre runs from 16 to 304.
  RT(handleArea)->SetSizeDelta({-32, 0});
  auto* handle = Ui("Handle", handleArea);
  RT(handle)->SetSizeDelta({32, 8});
  AddImage(handle, Color::White(), 16);

  auto* slider = go->AddComponent<eng::Slider>();
  slider->SetMinValue(0.2f);
  slider->SetMaxValue(3);
  slider->SetFillRect(RT(fill));
  slider->SetHandleRect(RT(handle));
  slider->SetTargetGraphic(handle->GetComponent<eng::Image>());
  eng::Handle<eng::Text> text = label->GetComponent<eng::Text>();
  // The slider keeps this callback after the function has returned, so it captures handles by
  // value and checks each one: the label or the arc may be gone by then.
  auto show = [text, arc](float v) {
    if (eng::Text* t = text.Get()) t->SetText(fmt::format("Arc height: {:.2f} m", v));
    if (JumpArc* a = arc.Get()) a->SetHeight(v);
  };
  slider->onValueChanged.AddListener(show);
  // Set after the limits, so that 1.4 is measured against the range of 0.2 to 3.
  slider->SetValue(1.4f);
  // The direct call fills the empty label and sets the arc whether or not SetValue raised the
  // event. A second run does no harm, as it writes the same height and "Arc height: 1.40 m" again.
  show(slider->value());
}

void BuildToggle(GameObject* panel) {
  auto* go = UiAt("Toggle", panel, {20, 194}, {320, 36});
  auto* hit = AddImage(go, Color::Clear());  // the whole row is the hit area
  (void)hit;
  auto* box = Ui("Box", go);
  // The box is centred 16 from the left edge and 32 wide, so it begins flush with the row.
  RT(box)->Place({0, 0.5f}, {32, 32}, {16, 0});
  auto* boxImg = AddImage(box, Color::White(), 8);
  auto* check = Ui("Checkmark", box);
  RT(check)->Place({0.5f, 0.5f}, {18, 18}, {0, 0});
  auto* checkImg = AddImage(check, Color::Hex(0x6BCB77), 5);
  checkImg->SetRaycastTarget(false);
  auto* label = Ui("Label", go);
  RT(label)->Stretch();
  // Taking 46 off the width and shifting by half of that keeps the right edge in place and moves
  // the left edge to 46, which is 14 past the box.
  RT(label)->SetSizeDelta({-46, 0});
  RT(label)->SetAnchoredPosition({23, 0});
  AddText(label, "Fog", 20);

  auto* toggle = go->AddComponent<eng::Toggle>();
  toggle->SetTargetGraphic(boxImg);
  toggle->SetGraphic(checkImg);
  // Takes over the current fog state without raising the event, since nothing has changed yet.
  toggle->SetIsOnWithoutNotify(eng::RenderSettings::fog);
  toggle->onValueChanged.AddListener([](bool on) { eng::RenderSettings::fog = on; });
}

void BuildPages(Scene& scene, GameObject* panel) {
  Label("PagesLabel", panel, {20, 244}, {200, 28}, "Scroll view (drag)", 20);
  auto* pageLabel = UiAt("PageNumber", panel, {200, 244}, {140, 28});
  AddText(pageLabel, "", 18, palette::Ink, eng::TextAnchor::MiddleRight);

  auto* view = UiAt("ScrollView", panel, {20, 278}, {320, 170});
  AddImage(view, Color::Hex(0xF4F1FA), 12);
  // Clips the content, which is three times as wide as the view, so only the part inside the view
  // shows.
  view->AddComponent<eng::RectMask>();
  auto* content = Ui("Content", view);
  constexpr int kPages = 3;
  RT(content)->SetAnchors({0, 0}, {0, 1});
  // With the pivot on the left edge, position 0 shows the first page and -320 the second.
  RT(content)->SetPivot({0, 0.5f});
  // The 320 for each page must equal the view's width, or the pages would no longer line up with
  // it.
  RT(content)->SetSizeDelta({320.0f * kPages, 0});
  RT(content)->SetAnchoredPosition({0, 0});
  const Color colors[kPages] = {palette::Pink, palette::Mint, palette::Lavender};
  const char* titles[kPages] = {"Jump", "Land", "Repeat"};
  const char* lines[kPages] = {"Hold to charge,\nrelease to leap.", "Aim for the centre\nfor a bonus.",
                               "Three pages side by side;\nswipe to snap."};
  for (int i = 0; i < kPages; ++i) {
    auto* page = Ui(fmt::format("Page{}", i + 1), content);
    // Each page takes its third of the content: the second runs from 320 to 640. The negative size
    // below then trims it to 300 by 150, a margin of 10 on each side.
    RT(page)->SetAnchors({float(i) / kPages, 0}, {float(i + 1) / kPages, 1});
    RT(page)->SetSizeDelta({-20, -20});
    RT(page)->SetAnchoredPosition({0, 0});
    AddImage(page, colors[i], 12);
    auto* title = Ui("Title", page);
    RT(title)->Place({0.5f, 1}, {280, 50}, {0, -36});
    AddText(title, fmt::format("{}. {}", i + 1, titles[i]), 30, palette::Ink, eng::TextAnchor::MiddleCenter, true);
    auto* body = Ui("Body", page);
    RT(body)->Place({0.5f, 0}, {280, 70}, {0, 50});
    AddText(body, lines[i], 18, palette::Ink, eng::TextAnchor::MiddleCenter);
  }
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->SetContent(RT(content));
  scroll->SetHorizontal(true);
  scroll->SetVertical(false);
  auto* snap = view->AddComponent<PageSnap>();
  // The same count that set the content's width, so snapping and layout agree on the number of
  // pages.
  snap->pageCount = kPages;
  snap->label = pageLabel->GetComponent<eng::Text>();
  scene.pages = snap;
}

void BuildUi(Scene& scene, eng::Handle<JumpArc> arc) {
  auto* canvasGo = GameObject::Create("Canvas");
  canvasGo->SetLayer(eng::layers::UI);
  auto* canvas = canvasGo->AddComponent<eng::Canvas>();
  canvas->SetScaleMode(eng::Canvas::ScaleMode::ScaleWithScreenSize);
  canvas->SetReferenceResolution({float(kReferenceWidth), float(kReferenceHeight)});
  // Width and height weigh equally in the scale, so neither a wide nor a tall screen is judged by
  // one side alone.
  canvas->SetMatchWidthOrHeight(0.5f);
  // The widgets get their pointer events through this object; without it they would be drawn but
  // not respond.
  GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();

  // The titles are centred over the part of the screen right of the panel (which is 24 + 360 wide).
  auto* title = Ui("Title", canvasGo);
  // The panel ends at 24 + 360 = 384, so 400 leaves a gap of 16.
  TopBand(RT(title), 400, 10, 56);
  AddText(title, "Leapling engine gallery", 40, palette::Ink, eng::TextAnchor::MiddleCenter, true)
      ->SetShadow(true, Color(1, 1, 1, 0.8f), {2, -2});
  auto* utf8 = Ui("Utf8Line", canvasGo);
  // Begins at 10 + 56 = 66, directly under the title band.
  TopBand(RT(utf8), 400, 66, 32);
  AddText(utf8, "UTF-8: Grüße · naïve café · Привет · Ελληνικά · ½ × π ≈ 1.571 · ★ ✓", 22, palette::Ink,
          eng::TextAnchor::MiddleCenter);

  auto* panel = Ui("Panel", canvasGo);
  // The lowest row, the stats, ends at 462 + 44 = 506, so a taller row or a new one needs more
  // than these 520 units.
  RT(panel)->Place({0, 1}, {360, 520}, {24, -24}, {0, 1});
  AddImage(panel, palette::Paper, 18);
  Label("Heading", panel, {20, 14}, {320, 34}, "Widgets", 26, true);
  BuildButton(scene, panel);
  BuildSlider(panel, arc);
  BuildToggle(panel);
  BuildPages(scene, panel);
  auto* stats = UiAt("Stats", panel, {20, 462}, {320, 44});
  AddText(stats, "", 14, Color::Hex(0x6A6680), eng::TextAnchor::MiddleLeft);
  stats->AddComponent<StatsLabel>();

  auto* caption = Ui("PhysicsCaption", canvasGo);
  // Anchored by its own lower-right corner, so the caption stays 60 from the right and 150 from
  // the bottom at any canvas size.
  RT(caption)->Place({1, 0}, {420, 34}, {-60, 150}, {1, 0});
  AddText(caption, "11-body ragdoll · CharacterJoint limits", 18, palette::Ink, eng::TextAnchor::LowerRight)
      ->SetOutline(true, Color(1, 1, 1, 0.9f), 1.5f);
}

void AddDemoPointer() {
  using A = DemoPointer::Action;
  auto* go = GameObject::Create("DemoPointer");
  auto* d = go->AddComponent<DemoPointer>();
  // The paths repeat the names given in BuildUi; after a rename there, the pointer logs a warning
  // and skips the press or move. The swipe goes from 0.8 to 0.3 of the 320 wide view, 160 units or
  // half a page, within 8 frames.
  const std::string p = "Canvas/Panel/";
  // At 60 frames per second: two clicks, a slider drag, the fog off and on again, a page swipe.
  d->steps = {
      {20, A::Press, p + "Button", {0.5f, 0.5f}},    {24, A::Release, "", {}},
      {40, A::Press, p + "Button", {0.3f, 0.6f}},    {44, A::Release, "", {}},
      {60, A::Press, p + "Slider", {0.45f, 0.5f}},   {64, A::Move, p + "Slider", {0.60f, 0.5f}},
      {68, A::Move, p + "Slider", {0.75f, 0.5f}},    {72, A::Move, p + "Slider", {0.82f, 0.5f}},
      {76, A::Release, "", {}},
      {90, A::Press, p + "Toggle", {0.1f, 0.5f}},    {93, A::Release, "", {}},
      {110, A::Press, p + "Toggle", {0.1f, 0.5f}},   {113, A::Release, "", {}},
      {125, A::Press, p + "ScrollView", {0.8f, 0.5f}}, {127, A::Move, p + "ScrollView", {0.7f, 0.5f}},
      {129, A::Move, p + "ScrollView", {0.55f, 0.5f}}, {131, A::Move, p + "ScrollView", {0.4f, 0.5f}},
      {133, A::Move, p + "ScrollView", {0.3f, 0.5f}},  {135, A::Release, "", {}},
  };
}

}  // namespace

Scene BuildScene(const SceneOptions& options) {
  Scene scene;
  eng::BuildScope scope;  // every component wakes together once its fields are set
  scene.camera = BuildStage();
  eng::Handle<JumpArc> arc = BuildPlatforms();
  scene.boxesTop = BuildPhysicsCorner(scene);
  scene.character = BuildCharacter({1.9f, 0, -0.6f});
  BuildUi(scene, arc);
  if (options.demoPointer) AddDemoPointer();
  return scene;
}

}  // namespace gallery
