/*
 * Opens popups by two routes: EventCenter events show the fixed messages through ShowFor1s, while
 * OnTriggerTips walks the static handler list and calls OnShowTips on its receivers. OnEnable
 * joins both routes and OnDisable leaves both, so a listener added to one must be matched in the
 * other.
 */
#include "game/ui/Tips.h"

#include <algorithm>

#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/gameplay/RewardFlyer.h"

namespace {
void SetShown(eng::Handle<eng::GameObject>& h, bool on) {
  // An unset message object is the scene author's choice; it is skipped.
  if (eng::GameObject* go = h.Get()) go->SetActive(on);
}
}  // namespace

void Tips::OnEnable() {
  auto* bus = EventCenter::Instance();
  bus->AddEventListener(AllEventName::ComingSoon, EventHandler::Of<&Tips::OnComingSoon>(this));
  bus->AddEventListener(AllEventName::NotEnoughMoney, EventHandler::Of<&Tips::OnNotEnoughMoney>(this));
  bus->AddEventListener(AllEventName::GetAchievement, EventHandler::Of<&Tips::OnGetAchievement>(this));
  bus->AddEventListener(AllEventName::NotHave, EventHandler::Of<&Tips::OnNotHave>(this));
  OnShowTIpsHandler.push_back(ShowTips{eng::Handle<Tips>(this), &Tips::OnShowTips});
}

void Tips::OnDisable() {
  auto* bus = EventCenter::Instance();
  bus->RemoveEventListener(AllEventName::ComingSoon, EventHandler::Of<&Tips::OnComingSoon>(this));
  bus->RemoveEventListener(AllEventName::NotEnoughMoney, EventHandler::Of<&Tips::OnNotEnoughMoney>(this));
  bus->RemoveEventListener(AllEventName::GetAchievement, EventHandler::Of<&Tips::OnGetAchievement>(this));
  bus->RemoveEventListener(AllEventName::NotHave, EventHandler::Of<&Tips::OnNotHave>(this));
  const ShowTips self{eng::Handle<Tips>(this), &Tips::OnShowTips};
  // Searches from the back, so the latest matching entry goes. A reverse iterator's base() lies
  // one past its element, hence the step: with three entries and a match at index 2, base() is
  // end() and std::next(it).base() is index 2.
  auto it = std::find(OnShowTIpsHandler.rbegin(), OnShowTIpsHandler.rend(), self);
  if (it != OnShowTIpsHandler.rend()) OnShowTIpsHandler.erase(std::next(it).base());
}

void Tips::Start() {
  // The only place that loads the reward flight's icon templates; they stay loaded for the process.
  RewardFlyer::Instance()->InitializeRewardSystem();
}

void Tips::OnTriggerTips(std::string_view value) {
  // By index: a popup's own handlers do not change the list, and a list that grew is still safe.
  for (size_t i = 0; i < OnShowTIpsHandler.size(); ++i) {
    // Copied because a handler that enables another Tips appends to the vector, which may
    // reallocate and leave a reference dangling.
    const ShowTips d = OnShowTIpsHandler[i];
    if (Tips* t = d.receiver.Get()) (t->*d.operation)(value);
  }
}

void Tips::ShowFor1s(eng::Handle<eng::GameObject>& message) {
  SetShown(message, true);
  // The delayed call is not tied to this message. If one opens at 0 s and another at 0.6 s, the
  // call due at 1 s hides both, so the second is seen for 0.4 s.
  Invoke(1.0f, [this] { CloseTips(); });
}

void Tips::OnComingSoon() { ShowFor1s(ComingSoon); }
void Tips::OnNotEnoughMoney() { ShowFor1s(NotEnoughMoney); }
void Tips::OnGetAchievement() { ShowFor1s(Achievement); }
void Tips::OnNotHave() { ShowFor1s(NotHave); }

void Tips::CloseTips() {
  SetShown(NotEnoughMoney, false);
  SetShown(ComingSoon, false);
  SetShown(Achievement, false);
  SetShown(NotHave, false);
}

void Tips::OnShowTips(std::string_view value) {
  eng::Text* text = NoramlTIps.Get();
  if (!text) return;
  text->SetText(std::string(value));
  text->gameObject()->SetActive(true);
  Invoke(1.0f, [this] { OnCloseTIps(); });
}

void Tips::OnCloseTIps() {
  if (eng::Text* text = NoramlTIps.Get()) text->gameObject()->SetActive(false);
}
