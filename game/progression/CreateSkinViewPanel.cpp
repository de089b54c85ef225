/*
 * Fills a panel with shop entries by taking one pooled object per catalogue record. Awake walks
 * the catalogue and hands each record to CreateSkinView, which passes it to the entry's Skin
 * component and then places the entry.
 */
#include "game/progression/CreateSkinViewPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/ObjectPool.h"
#include "game/core/TemplatePath.h"
#include "game/progression/Skin.h"

void CreateSkinViewPanel::Awake() {
  if (!skinModel) {
    eng::Log::Warning("CreateSkinViewPanel on \"{}\": no catalogue set; the shop is empty", name());
    return;
  }
  for (const Skins& skin : skinModel->Skins) CreateSkinView(skin);
}

void CreateSkinViewPanel::CreateSkinView(const Skins& skin) {
  eng::GameObject* entry = ObjectPool::Instance()->GetObject(TemplatePath::Skin);
  // With no pooled object this skin is skipped and the loop goes on.
  if (!entry) return;
  entry->SetName(std::string(TemplatePath::Skin));
  if (Skin* s = entry->GetComponent<Skin>()) {
    s->SetSkinData(skin);
  } else {
    eng::Log::Warning("CreateSkinViewPanel: the entry template has no Skin component; \"{}\" shows nothing",
                      skin.templatePath);
  }
  eng::GameObject* parent = panelParent.Get();
  entry->transform().SetParent(parent ? &parent->transform() : &transform(), false);
  // Reset after parenting, so an offset or scale the object had before does not carry over.
  entry->transform().SetLocalPosition(eng::vec3::zero);
  entry->transform().SetLocalScale(eng::vec3::one);
}
