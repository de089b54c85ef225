/*
 * Drives one shop entry from catalogue data and the save. SetDanceData fills the record and its
 * widgets, and Start adds ownership and the first look. The two button handlers write the save and
 * then raise events, to which each enabled entry listens, so one entry's press also updates the
 * others' markers.
 */
#include "game/progression/DanceData.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/AllEventName.h"
#include "game/core/Catalogue.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/progression/ShopShock.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/InterController.h"

void DanceData::OnEnable() {
  EventCenter* bus = EventCenter::Instance();
  bus->AddEventListener(AllEventName::ChangeDance, EventHandler::Of<&DanceData::OnChangeDance>(this));
  bus->AddEventListener(AllEventName::BuyDance, EventHandler::Of<&DanceData::OnBuyDance>(this));
}

void DanceData::OnDisable() {
  EventCenter* bus = EventCenter::Instance();
  bus->RemoveEventListener(AllEventName::ChangeDance, EventHandler::Of<&DanceData::OnChangeDance>(this));
  bus->RemoveEventListener(AllEventName::BuyDance, EventHandler::Of<&DanceData::OnBuyDance>(this));
}

void DanceData::Start() {
  anim = GetComponent<eng::Animator>();
  // Looked up by _name, so SetDanceData has to run before Start; otherwise ownership is asked for
  // the wrong name.
  _isBuy = PlayerPrefsController::Instance()->HasBuyedDance(_name);
  // Both handlers are called by hand to set the first look, since no event announces the state
  // already saved.
  OnChangeDance();
  OnBuyDance();
}

void DanceData::SetDanceData(const Dance& dance) {
  _danceSprite = dance.DanceImg;
  _dancePrice = dance.DancePrice;
  _name = dance.DanceName;
  if (eng::Image* img = _danceImg.Get()) img->SetSprite(_danceSprite);
  if (eng::Text* price = _danceMoneyTxt.Get()) price->SetText(std::to_string(_dancePrice));
  if (eng::Text* label = _nameTxt.Get()) label->SetText(_name);
}

// Compares names instead of remembering a selection, so the same call lights the new entry's
// marker and clears the old one's.
void DanceData::OnChangeDance() {
  if (eng::GameObject* marker = selectImg.Get()) marker->SetActive(Catalogue::ChosenDance() == _name);
}

void DanceData::OnBuyDance() {
  if (!_isBuy) return;  // an unowned entry keeps its template's buttons
  if (eng::GameObject* use = UseButton.Get()) use->SetActive(true);
  if (eng::GameObject* buy = BuyButton.Get()) buy->SetActive(false);
  if (eng::GameObject* coin = CoinItem.Get()) coin->SetActive(false);
}

void DanceData::OnUseButtonClick() {
  PlayerPrefsController* prefs = PlayerPrefsController::Instance();
  if (Catalogue::ChosenDance() != _name && _isBuy) {
    AnalyticsEvents::Instance()->TrickEvent("Use_Dance:" + _name);
    // Saved before the event is raised, because the ChangeDance handlers read the chosen dance
    // back from the save.
    prefs->SetCurrentDance(_name);
    EventCenter::Instance()->TriggerEvent(AllEventName::ChangeDance);
    ShopShock();
    return;
  }
  if (prefs->Money() >= _dancePrice) {
    if (eng::Animator* a = anim.Get()) a->SetTrigger("Tips");
  } else {
    EventCenter::Instance()->TriggerEvent(AllEventName::NotHave);
  }
}

void DanceData::OnBuyButtonClick() {
  AnalyticsEvents::Instance()->TrickEvent("Buy_Dance:" + _name);
  PlayerPrefsController* prefs = PlayerPrefsController::Instance();
  EventCenter* bus = EventCenter::Instance();
  // Having exactly the price is enough: 300 coins buy a 300 coin dance and leave 0, while 250 stop
  // here and log 50 short.
  if (prefs->Money() < _dancePrice) {
    eng::Log::Info("dance \"{}\": {} coins short", _name, _dancePrice - prefs->Money());
    bus->TriggerEvent(AllEventName::NotEnoughMoney);
    return;
  }
  eng::Log::Info("dance \"{}\" bought for {} coins", _name, _dancePrice);
  // Set before BuyDance is raised, since OnBuyDance swaps the buttons only on an entry whose own
  // flag is true.
  _isBuy = true;
  prefs->AddBuyedDance(_name);
  bus->TriggerEvent(AllEventName::BuyDance);
  prefs->SetMoney(prefs->Money() - _dancePrice);
  bus->TriggerEvent(AllEventName::ShowReward);
  InterController::ShowCount += 1;
}
