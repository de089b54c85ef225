/*
 * Switches tabs by hiding the active ads, then activating one view and deactivating the others.
 */
#include "game/services/ViewController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/services/UIAds.h"

void ViewController::ChangeView(int index) {
  if (index < 0 || index >= int(views.size()))
    eng::Log::Warning("ViewController: no tab {} of {}; every tab is hidden", index, views.size());
  // Ads go first: once the views have switched, an ad under a hidden tab would be inactive and
  // skipped.
  for (const auto& h : ads)
    if (UIAds* ad = h.Get(); ad != nullptr && ad->gameObject()->activeInHierarchy()) ad->HideAd();
  for (std::size_t i = 0; i < views.size(); ++i)
    if (eng::GameObject* view = views[i].Get()) view->SetActive(int(i) == index);
}
