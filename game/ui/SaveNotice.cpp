/*
 * Polls the store's problem text and mirrors it on a panel, with _shown holding the last reason
 * handled.
 */
#include "game/ui/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"

void SaveNotice::Start() {
  // Hidden explicitly because _shown starts empty: with no problem at start, Follow returns early
  // and would leave an active panel up.
  if (eng::GameObject* p = panel.Get()) p->SetActive(false);
  Follow();
}

void SaveNotice::LateUpdate() { Follow(); }

void SaveNotice::Follow() {
  const std::string& problem = eng::Prefs::Store().Problem();
  if (problem == _shown) return;
  _shown = problem;
  eng::GameObject* p = panel.Get();
  if (problem.empty()) {
    if (p) p->SetActive(false);
    eng::Log::Info("save notice hidden: progress is saved again");
    return;
  }
  _text = "Progress cannot be saved: " + problem;
  if (eng::Text* t = label.Get()) t->SetText(_text);
  if (p) p->SetActive(true);
  eng::Log::Warning("save notice shown: \"{}\"", _text);
}
