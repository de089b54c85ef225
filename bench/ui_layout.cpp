// CPU cost of the UI on 200 elements, headless (no drawing): the layout pass (nothing changed, one
// element moved, the screen resized so every rect is re-applied), pointer raycasts (UiRaycast, the
// EventSystem's, the UI-touch test), a whole frame with the pointer moving over the widgets, and the frame a
// finger lifts in while every platform asks the UI-touch test.
// "newPerOp" counts operator new calls per iteration: steady UI work should allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiSystem.h"

#include "tests/support/AllocationCounter.h"

namespace {

using eng::GameObject;
using eng::Vector2;

constexpr int kColumns = 4, kRows = 5;  // 20 cards of 10 elements each
constexpr int kElements = kColumns * kRows * 10;

GameObject* Element(const std::string& name, GameObject* parent) {
  auto* go = GameObject::Create(name, &parent->transform());
  go->SetLayer(eng::layers::UI);
  go->AddComponent<eng::RectTransform>();
  return go;
}
eng::RectTransform* RT(GameObject* go) { return go->GetComponent<eng::RectTransform>(); }

// A 540x960 screen of cards laid out like a shop grid: each card is a rounded panel with a title,
// an icon, a price label, a button with its caption and four badge images, anchored in various ways.
struct UiScene {
  std::vector<eng::RectTransform*> cards;
  std::vector<Vector2> probes;  // screen points over buttons, images, labels and gaps

  void Build() {
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
    eng::Screen::SetSize(540, 960);
    eng::Input::Reset();
    eng::Input::Install();
    eng::UiSystem::Install(false);
    eng::BuildScope scope;
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->SetLayer(eng::layers::UI);
    canvasGo->AddComponent<eng::Canvas>();
    GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    auto* grid = Element("Grid", canvasGo);
    RT(grid)->Stretch();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        auto* card = Element("Card", grid);
        RT(card)->SetAnchors({float(c) / kColumns, float(r) / kRows}, {float(c + 1) / kColumns, float(r + 1) / kRows});
        RT(card)->SetSizeDelta({-12, -12});
        RT(card)->SetAnchoredPosition({0, 0});
        card->AddComponent<eng::Image>()->SetCornerRadius(10);
        cards.push_back(RT(card));
        auto* title = Element("Title", card);
        RT(title)->Place({0.5f, 1}, {110, 24}, {0, -16});
        title->AddComponent<eng::Text>()->SetText("Skin");
        auto* icon = Element("Icon", card);
        RT(icon)->Place({0.5f, 0.6f}, {64, 64}, {0, 0});
        icon->AddComponent<eng::Image>();
        auto* price = Element("Price", card);
        RT(price)->Place({0.5f, 0.3f}, {100, 20}, {0, 0});
        price->AddComponent<eng::Text>()->SetText("120");
        auto* button = Element("Buy", card);
        RT(button)->Place({0.5f, 0}, {90, 30}, {0, 24});
        button->AddComponent<eng::Image>();
        button->AddComponent<eng::Button>();
        auto* caption = Element("Caption", button);
        RT(caption)->Stretch();
        caption->AddComponent<eng::Text>()->SetText("Buy");
        for (int b = 0; b < 4; ++b) {
          auto* badge = Element("Badge", card);
          RT(badge)->Place({float(b % 2), float(b / 2)}, {14, 14}, {b % 2 ? -10.0f : 10.0f, b / 2 ? -10.0f : 10.0f});
          badge->AddComponent<eng::Image>();
        }
      }
    // Probes sweep the screen on a grid, so hits and misses mix as they do under a finger.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 8; ++x) probes.push_back({20.0f + 66.0f * float(x), 15.0f + 80.0f * float(y)});
  }
  ~UiScene() {
    eng::World::Get().DestroyAll();
    eng::Screen::SetSize(540, 960);
  }
};

void Finish(benchmark::State& state, long newsBefore) {
  state.counters["newPerOp"] =
      benchmark::Counter(double(g_allocations.load() - newsBefore), benchmark::Counter::kAvgIterations);
}

void BM_Layout_NothingChanged(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World::Get().RunFrame(0.02f);
  long news = g_allocations.load();
  for (auto _ : state) eng::Canvas::ForceUpdateCanvases();
  Finish(state, news);
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Layout_OneCardMoved(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World::Get().RunFrame(0.02f);
  long news = g_allocations.load();
  float dx = 0;
  for (auto _ : state) {
    dx = dx > 10 ? 0 : dx + 1;
    ui.cards[7]->SetAnchoredPosition({dx, 0});
    eng::Canvas::ForceUpdateCanvases();
  }
  Finish(state, news);
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Layout_ScreenResized(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World::Get().RunFrame(0.02f);
  long news = g_allocations.load();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    eng::Screen::SetSize(wide ? 600 : 540, wide ? 1000 : 960);  // every anchor reference moves
    eng::Canvas::ForceUpdateCanvases();
  }
  Finish(state, news);
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Raycast_UiRaycastAll(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World::Get().RunFrame(0.02f);
  std::vector<eng::RaycastResult> hits;
  hits.reserve(64);
  size_t i = 0;
  long news = g_allocations.load();
  for (auto _ : state) {
    eng::UiRaycast::RaycastAll(ui.probes[i++ % ui.probes.size()], hits);
    benchmark::DoNotOptimize(hits.data());
  }
  Finish(state, news);
  state.SetItemsProcessed(state.iterations());
}

void BM_Raycast_EventSystem(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World::Get().RunFrame(0.02f);
  eng::EventSystem* es = eng::EventSystem::current();
  if (!es) {
    state.SkipWithError("no EventSystem");
    return;
  }
  std::vector<eng::RaycastResult> hits;
  hits.reserve(64);
  size_t i = 0;
  long news = g_allocations.load();
  for (auto _ : state) {
    es->RaycastAll(ui.probes[i++ % ui.probes.size()], hits);
    benchmark::DoNotOptimize(hits.data());
  }
  Finish(state, news);
  state.SetItemsProcessed(state.iterations());
}

void BM_Raycast_IsPointerOverUI(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World::Get().RunFrame(0.02f);
  size_t i = 0;
  long news = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(eng::UiRaycast::IsPointerOverUI(ui.probes[i++ % ui.probes.size()]));
  Finish(state, news);
  state.SetItemsProcessed(state.iterations());
}

// A whole headless frame while a held finger slides across the cards: input sample, EventSystem
// (raycast, enter/exit, drag), selectable looks and the layout pass.
void BM_Frame_PointerSliding(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::World& world = eng::World::Get();
  world.RunFrame(0.02f);
  eng::Input::InjectPress(ui.probes[0]);
  world.RunFrame(0.02f);
  size_t i = 0;
  // One lap first, so the hover chains and the drag state have met every element.
  for (size_t k = 0; k < ui.probes.size(); ++k) {
    eng::Input::InjectMove(ui.probes[i++ % ui.probes.size()]);
    world.RunFrame(0.02f);
  }
  long news = g_allocations.load();
  for (auto _ : state) {
    eng::Input::InjectMove(ui.probes[i++ % ui.probes.size()]);
    world.RunFrame(0.02f);
  }
  Finish(state, news);
  eng::Input::InjectRelease();
  world.RunFrame(0.02f);
}

// The frame the finger lifts in a run: every one of range(0) platforms asks the UI-touch test in its Update
// (each then starts its own spring back, left out here). range(1) = 0 turns the frame caches off, which
// gives every asker a raycast of its own: the frame then costs platforms × elements instead of
// platforms + elements. "per_platform_ns" should stay flat as the platforms grow.
struct Platform : eng::Component {
  static inline Vector2 point{0, 0};
  static inline int over = 0;
  void Update() override { over += eng::UiRaycast::IsPointerOverUI(point); }
};

void BM_Frame_ReleaseOverPlatforms(benchmark::State& state) {
  UiScene ui;
  ui.Build();
  eng::FrameCaches::Set(state.range(1) != 0);
  for (long i = 0; i < state.range(0); ++i) GameObject::Create("Platform")->AddComponent<Platform>();
  Platform::point = ui.probes[0];
  eng::World& world = eng::World::Get();
  world.RunFrame(0.02f);
  long news = g_allocations.load();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) world.RunFrame(0.02f);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  Finish(state, news);
  state.counters["per_platform_ns"] = ns / double(state.iterations()) / double(state.range(0));
  eng::FrameCaches::Set(true);
}

}  // namespace

BENCHMARK(BM_Frame_ReleaseOverPlatforms)->ArgNames({"platforms", "caches"})->ArgsProduct({{10, 100, 1000}, {1, 0}});
BENCHMARK(BM_Layout_NothingChanged);
BENCHMARK(BM_Layout_OneCardMoved);
BENCHMARK(BM_Layout_ScreenResized);
BENCHMARK(BM_Raycast_UiRaycastAll);
BENCHMARK(BM_Raycast_EventSystem);
BENCHMARK(BM_Raycast_IsPointerOverUI);
BENCHMARK(BM_Frame_PointerSliding);
BENCHMARK_MAIN();
