/*
 * Runs one shop entry: its picture and texts, its worn marker and its use and buy buttons.
 * SetSkinData has to run before Start, because Start looks up ownership by templatePath. From then
 * on the buttons write to the save and raise events, and the handlers for those events redraw the
 * entry. Each event reaches every enabled entry, so a handler compares its own state with the save
 * or isBuy before it changes anything.
 */
#include "game/progression/Skin.h"

#include <string>

#include "game/core/AllEventName.h"
#include "game/core/Catalogue.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/progression/ShopShock.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/InterController.h"

void Skin::OnEnable() {
  EventCenter* bus = EventCenter::Instance();
  bus->AddEventListener(AllEventName::ChangeModel, EventHandler::Of<&Skin::OnChangeModel>(this));
  bus->AddEventListener(AllEventName::BuyModel, EventHandler::Of<&Skin::OnBuyModel>(this));
}

void Skin::OnDisable() {
  EventCenter* bus = EventCenter::Instance();
  // The handler is built from the same method and object as in OnEnable, so it names the same
  // registration.
  bus->RemoveEventListener(AllEventName::ChangeModel, EventHandler::Of<&Skin::OnChangeModel>(this));
  bus->RemoveEventListener(AllEventName::BuyModel, EventHandler::Of<&Skin::OnBuyModel>(this));
}

void Skin::Start() {
  anim = GetComponent<eng::Animator>();
  isBuy = PlayerPrefsController::Instance()->HasBuyedModel(templatePath);
  // Both handlers are called directly here to draw the initial state, since no event announces it.
  OnChangeModel();
  OnBuyModel();
}

void Skin::SetSkinData(const Skins& skin) {
  _skinsprite = skin.skinImg;
  _skinPrice = skin.skinPrice;
  sceneNumber = skin.sceneNumber;
  templatePath = skin.templatePath;
  name = skin.Name;
  if (eng::Image* img = _skinImg.Get()) img->SetSprite(_skinsprite);
  if (eng::Text* price = _skinMoneyText.Get()) price->SetText(std::to_string(_skinPrice));
  if (eng::Text* label = _name.Get()) label->SetText(name);
  // The marker depends on templatePath, which has just changed.
  OnChangeModel();
}

void Skin::OnChangeModel() {
  if (eng::GameObject* marker = SelectImg.Get()) marker->SetActive(Catalogue::WornModelPath() == templatePath);
}

void Skin::OnBuyModel() {
  if (!isBuy) return;  // an unowned entry keeps its template's buttons
  if (eng::GameObject* use = UseButton.Get()) use->SetActive(true);
  if (eng::GameObject* buy = BuyButton.Get()) buy->SetActive(false);
  if (eng::GameObject* coin = CoinItem.Get()) coin->SetActive(false);
}

void Skin::OnClickUseButton() {
  PlayerPrefsController* prefs = PlayerPrefsController::Instance();
  if (isBuy && Catalogue::WornModelPath() != templatePath) {
    AnalyticsEvents::Instance()->TrickEvent("Use_Model:" + name);
    // The new path is saved before ChangeModel goes out, because listeners read the worn path back
    // through Catalogue.
    prefs->SetCurrentModelPath(templatePath);
    EventCenter::Instance()->TriggerEvent(AllEventName::ChangeModel);
    ShopShock();
    return;
  }
  if (prefs->Money() >= _skinPrice) {
    if (eng::Animator* a = anim.Get()) a->SetTrigger("Tips");
  } else {
    EventCenter::Instance()->TriggerEvent(AllEventName::NotHave);
  }
}

void Skin::OnCLickBuyButton() {
  AnalyticsEvents::Instance()->TrickEvent("Buy_Model:" + name);
  PlayerPrefsController* prefs = PlayerPrefsController::Instance();
  EventCenter* bus = EventCenter::Instance();
  // A balance equal to the price is enough: 1000 coins buy a 1000-coin skin and leave 0.
  if (prefs->Money() < _skinPrice) {
    bus->TriggerEvent(AllEventName::NotEnoughMoney);
    return;
  }
  // Set before BuyModel is raised, since OnBuyModel returns early while isBuy is false and the
  // buttons would not switch.
  isBuy = true;
  prefs->AddBuyedModel(templatePath);
  bus->TriggerEvent(AllEventName::BuyModel);
  prefs->SetMoney(prefs->Money() - _skinPrice);
  bus->TriggerEvent(AllEventName::ShowReward);
  InterController::ShowCount += 1;
}
