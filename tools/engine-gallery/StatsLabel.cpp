/*
 * Compares the renderer's latest figures with the copy kept at the last change, and formats new
 * text only when one differs.
 */
#include "tools/engine-gallery/StatsLabel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace gallery {

void StatsLabel::Update() {
  // Without a renderer, as in a headless run, the text stays untouched.
  if (!eng::Renderer::IsInstalled()) return;
  const eng::Renderer::Stats& s = eng::Renderer::LastStats();
  if (s.cameras == shown_.cameras && s.drawCalls == shown_.drawCalls && s.triangles == shown_.triangles &&
      s.shadowCasters == shown_.shadowCasters)
    return;
  shown_ = s;
  if (auto* t = GetComponent<eng::Text>())
    t->SetText(fmt::format("{} draw calls · {} triangles\n{} shadow casters", s.drawCalls, s.triangles,
                           s.shadowCasters));
}

}  // namespace gallery
