/*
 * Ties the UI to the engine under one install: a PreRender hook lays the canvases out, an optional
 * Render hook draws them, and a locator resolves scripted-input paths to screen points. The hook
 * ids sit in one shared State where zero means not installed; the queries and the removal both go
 * by it.
 */
#include "engine/ui/UiSystem.h"

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawer.h"

namespace eng {
namespace {
struct State {
  int layoutHook = 0;
  int drawHook = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void UiSystem::Install(bool draw) {
  Uninstall();
  State& s = S();
  s.layoutHook = World::Get().AddHook(FramePhase::PreRender, [] { Canvas::ForceUpdateCanvases(); });
  if (draw) s.drawHook = World::Get().AddHook(FramePhase::Render, [] { UiDrawer::Get().Render(); });
  ScriptedInput::SetLocator([](const std::string& path) { return Locate(path); });
}

void UiSystem::Uninstall() {
  State& s = S();
  if (s.layoutHook) World::Get().RemoveHook(s.layoutHook);
  if (s.drawHook) {
    World::Get().RemoveHook(s.drawHook);
    UiDrawer::Get().Release();
  }
  // Install sets the layout hook with or without drawing, so its id stands for the whole
  // installation.
  if (s.layoutHook) {
    ScriptedInput::SetLocator(nullptr);
    Font::Shutdown();
  }
  s = {};
}

bool UiSystem::installed() { return S().layoutHook != 0; }
bool UiSystem::drawing() { return S().drawHook != 0; }

std::optional<Vector2> UiSystem::Locate(const std::string& rawPath) {
  std::string_view path = rawPath;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return std::nullopt;
  if (Canvas::LayoutDirty()) Canvas::ForceUpdateCanvases();
  std::vector<Canvas*> canvases;
  Canvas::GetRootCanvases(canvases);
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* c = canvases[i];
    if (!c->enabled()) continue;
    Transform* t = c->transform().Find(path);
    const std::string& cname = c->gameObject()->name();
    // For a canvas named "Main", "Main/Play" is retried as "Play". The size test comes first so
    // that path[cname.size()] stays in range.
    if (!t && path.size() > cname.size() && path.substr(0, cname.size()) == cname && path[cname.size()] == '/')
      t = c->transform().Find(path.substr(cname.size() + 1));
    // A hidden match does not end the search: a canvas further down may hold an active element at
    // the same path.
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt->GetWorldRect().Center();
    return Vector2(t->position());
  }
  return std::nullopt;
}

}  // namespace eng
