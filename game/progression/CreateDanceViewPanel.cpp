/*
 * Walks the catalogue once and, for each dance, takes a pooled entry, fills it through its
 * DanceData and places it under the panel. Without a catalogue it makes no entries.
 */
#include "game/progression/CreateDanceViewPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/ObjectPool.h"
#include "game/core/TemplatePath.h"
#include "game/progression/DanceData.h"

void CreateDanceViewPanel::Awake() {
  if (!_SelectDance) {
    eng::Log::Warning("CreateDanceViewPanel on \"{}\": no catalogue set; the shop is empty", name());
    return;
  }
  for (const Dance& dance : _SelectDance->DanceList) CreateDanceView(dance);
}

void CreateDanceViewPanel::CreateDanceView(const Dance& dance) {
  eng::GameObject* entry = ObjectPool::Instance()->GetObject(TemplatePath::Dance);
  // Skips just this dance; the loop in Awake goes on with the next.
  if (!entry) return;
  entry->SetName(std::string(TemplatePath::Dance));
  if (DanceData* d = entry->GetComponent<DanceData>()) {
    d->SetDanceData(dance);
  } else {
    eng::Log::Warning("CreateDanceViewPanel: the entry template has no DanceData component; \"{}\" shows nothing",
                      dance.DanceName);
  }
  // With no _parent set, the entries go directly under this object.
  eng::GameObject* parent = _parent.Get();
  entry->transform().SetParent(parent ? &parent->transform() : &transform(), false);
  // A pooled entry can carry placement from its template or an earlier use, so position and scale
  // are reset.
  entry->transform().SetLocalPosition(eng::vec3::zero);
  entry->transform().SetLocalScale(eng::vec3::one);
}
