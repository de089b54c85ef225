#include "game/gameplay/PlaneColorChange.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"

void PlaneColorChange::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::ChangePlaneColor,
                                            EventHandler::Of<&PlaneColorChange::OnChangePlaneColor>(this));
}

void PlaneColorChange::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::ChangePlaneColor,
                                               EventHandler::Of<&PlaneColorChange::OnChangePlaneColor>(this));
}

void PlaneColorChange::Start() {
  m_meshRenderer = GetComponent<eng::MeshRenderer>();
  m_index = 0;
  m_colorCount = int32_t(m_colorList.size());
  if (!m_meshRenderer)
    eng::Log::Warning("PlaneColorChange on \"{}\": no mesh renderer; the floor keeps its colour", name());
  if (m_colorCount == 0)
    eng::Log::Warning("PlaneColorChange on \"{}\": the colour list is empty; the floor keeps its colour", name());
}

void PlaneColorChange::OnChangePlaneColor() {
  // Before the first frame, or with nothing to fade to, the floor stays as it is.
  if (!m_meshRenderer || m_colorCount <= 0 || m_index < 0 || m_index >= int32_t(m_colorList.size())) return;
  // The tween holds the renderer by handle: should the renderer go before the fade ends, the fade does nothing.
  eng::Handle<eng::MeshRenderer> renderer = m_meshRenderer;
  eng::Tweens::To(
      gameObject(),
      [renderer] {
        eng::MeshRenderer* r = renderer.Get();
        return r ? r->material().color : eng::Color::White();
      },
      [renderer](eng::Color c) {
        if (eng::MeshRenderer* r = renderer.Get()) r->material().color = c;
      },
      m_colorList[size_t(m_index)], 1.0f)
      .SetEase(eng::Ease::Linear);
  m_index = (m_index + 1) % m_colorCount;
}
