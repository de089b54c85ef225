/*
 * Pays out what landings earn and keeps the run display and the result panels in step.
 * Perfect-landing coins are credited at once, whereas ring coins, tools and oil drums are first
 * recorded in flights_ and credited by Land when their icon arrives. Settle removes a record
 * before it is paid, so a flight counts once, and OnDestroy pays those still open. Coins go to the
 * saved money, tools and oil to run counters that start from ContinueGame's values.
 */
#include "game/gameplay/Reward.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TemplatePath.h"
#include "game/core/Types.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RecordGameInfo.h"
#include "game/gameplay/ShowNewBest.h"

namespace {
// A label the scene does not provide is skipped, so callers need no checks of their own.
void Write(const eng::Handle<eng::Text>& label, int value) {
  if (eng::Text* t = label.Get()) t->SetText(std::to_string(value));
}
// Takes the text as currently shown, so the source label has to be written before it is copied.
void Copy(const eng::Handle<eng::Text>& to, const eng::Handle<eng::Text>& from) {
  eng::Text* t = to.Get();
  eng::Text* f = from.Get();
  if (t && f) t->SetText(f->text());
}
}  // namespace

// One coin more than the combo, kept within 2 to 10: a combo of 0 or 1 pays 2, 4 pays 5, and 9 or
// more pays 10.
int Reward::CoinPayout(int comboCount) { return std::clamp(comboCount + 1, 2, 10); }

// Has to run before OnEnable, which uses m_playerPrefsController without a check.
void Reward::Awake() {
  _mainCamera = eng::Camera::main();
  m_playerPrefsController = PlayerPrefsController::Instance();
  // Room for 16 flights at a time without allocating; more still work, as the vector grows.
  flights_.reserve(16);
  ObjectPool* pool = ObjectPool::Instance();
  pool->Warm(TemplatePath::CoinViewPath, kCoinViews);
  pool->Warm(TemplatePath::CoinPath, kRingCoins);
  pool->Warm(TemplatePath::ToolPath, kRunIcons);
  pool->Warm(TemplatePath::OllPath, kRunIcons);
  // Pop-ups and icons are re-parented to these when shown: room for all of them now.
  transform().ReserveChildren(kCoinViews);
  const auto room = [](const eng::Handle<eng::GameObject>& h, int n) {
    if (eng::GameObject* go = h.Get()) go->transform().ReserveChildren(size_t(n));
  };
  room(m_coinTarget, kCoinIcons);
  room(m_toolTarget, kRunIcons);
  room(m_ollDrumTarget, kRunIcons);
}

void Reward::OnEnable() {
  auto* bus = EventCenter::Instance();
  bus->AddEventListener(AllEventName::AddReward, EventHandler::Of<&Reward::AddReward>(this));
  bus->AddEventListener(AllEventName::AddCoin, EventHandler::Of<&Reward::AddCoin>(this));
  bus->AddEventListener(AllEventName::ShowReward, EventHandler::Of<&Reward::OnShowReward>(this));
  Write(m_BestScore, m_playerPrefsController->Best());
  // Reloads the run counters from ContinueGame at each enabling, replacing what they held.
  TempViewGet();
}

void Reward::Start() {
  // Until this is set, score changes are shown without a pulse.
  if (eng::Text* t = txt_tempSorceCount.Get()) txt_tempSorceCountRect = t->GetComponent<eng::RectTransform>();
}

void Reward::OnDisable() {
  auto* bus = EventCenter::Instance();
  bus->RemoveEventListener(AllEventName::AddReward, EventHandler::Of<&Reward::AddReward>(this));
  bus->RemoveEventListener(AllEventName::AddCoin, EventHandler::Of<&Reward::AddCoin>(this));
  bus->RemoveEventListener(AllEventName::ShowReward, EventHandler::Of<&Reward::OnShowReward>(this));
}

void Reward::OnDestroy() {
  // Flights still in the air will never land (their icons go with the scene): credit them now.
  if (flights_.empty()) return;
  // Coins are summed so that the saved money is written once, and not at all when only tools or
  // oil were in the air.
  int coins = 0;
  for (const Flight& f : flights_) {
    switch (f.what) {
      case Owed::Coin: ++coins; break;
      case Owed::Tool: ++m_tempToolCount; break;
      case Owed::Oll: ++m_tempOllCount; break;
    }
  }
  if (coins) m_playerPrefsController->SetMoney(m_playerPrefsController->Money() + coins);
  eng::Log::Info("reward: {} flights cut short, credited at once", flights_.size());
  // With the records gone, a tween that still completes finds nothing in Settle and cannot pay
  // again.
  flights_.clear();
}

// The counters are loaded before the display is refreshed, since the labels are written from them.
void Reward::TempViewGet() {
  m_tempOllCount = ContinueGame::TempOll;
  m_tempToolCount = ContinueGame::TempTool;
  m_Sorce = ContinueGame::TempScore;
  GameStartTempViewChange();
}

void Reward::GameStartTempViewChange() {
  auto* prefs = m_playerPrefsController;
  Write(m_coinCount, prefs->Money());
  Write(m_toolCount, prefs->Tool());
  Write(m_ollDrumCount, prefs->OllDrum());
  // The saved totals above are shown in any case; the run labels and result panels need
  // HaveTempView.
  if (!HaveTempView) return;

  Write(txt_tempToolCount, m_tempToolCount);
  Write(txt_tempOllCount, m_tempOllCount);
  Write(txt_tempSorceCount, m_Sorce);
  if (eng::Text* t = txt_tempSorceCount.Get()) {
    // This is the size each pulse returns to, so it has to be read while the label is at rest.
    const eng::Vector3 s = t->gameObject()->transform().localScale();
    txt_tempScoreCountScale = {s.x, s.y};
  }
  Copy(txt_GameOverOllCountView, txt_tempOllCount);
  Copy(txt_GameWinOllCountView, txt_tempOllCount);
  Copy(txt_GameOverToolCountView, txt_tempToolCount);
  Copy(txt_GameWinToolCountView, txt_tempToolCount);
  const int best = prefs->Best();
  Write(txt_GameOverBestView, best);
  Write(txt_GameWinBestView, best);
  Write(txt_GameOverCoinCountView, ContinueGame::TempScore);
  Write(txt_GameWinCoinCountView, ContinueGame::TempScore);
  Write(txt_GameOverScoreView, ContinueGame::TempScore);
  Write(txt_GameWinScoreView, ContinueGame::TempScore);
}

void Reward::GameRuningTempViewChange() {
  auto* prefs = m_playerPrefsController;
  // Strictly greater: with a best of 40, a score of 40 changes nothing and 41 is stored and
  // flagged as new.
  if (m_Sorce > prefs->Best()) {
    prefs->SetBest(m_Sorce);
    ShowNewBest::isNewBest = true;
  }
  // Read again after the possible SetBest, so the panels show the updated record.
  const int best = prefs->Best();
  Write(txt_GameOverBestView, best);
  Write(txt_GameWinBestView, best);
  // Coin count and score show the same number because each coin awarded during the run also adds
  // one point to m_Sorce.
  Write(txt_GameOverCoinCountView, m_Sorce);
  Write(txt_GameWinCoinCountView, m_Sorce);
  Write(txt_GameOverScoreView, m_Sorce);
  Write(txt_GameWinScoreView, m_Sorce);
  Write(txt_tempSorceCount, m_Sorce);

  // Pulse the run score; each change starts its own pulse.
  if (eng::RectTransform* rect = txt_tempSorceCountRect.Get()) {
    // Both ends of the pulse are absolute sizes, so overlapping pulses do not make the label grow
    // step by step: a scale of 1 goes to 1.5 and back to 1.
    const eng::Vector2 s = txt_tempScoreCountScale;
    eng::Transform* tr = &rect->gameObject()->transform();
    // The second half starts 0.5 s later, when the label may be gone; the handle lets the callback
    // notice.
    eng::Handle<eng::GameObject> obj(rect->gameObject());
    eng::Tweens::Scale(*tr, eng::Vector3(s.x + 0.5f, s.y + 0.5f, 1), 0.5f).OnComplete([obj, s] {
      if (eng::GameObject* go = obj.Get()) eng::Tweens::Scale(go->transform(), eng::Vector3(s.x, s.y, 1), 0.5f);
    });
  }
}

eng::Vector3 Reward::ScreenPointOf(const eng::Vector3& world) const {
  eng::Camera* cam = _mainCamera.Get();
  if (!cam) {
    eng::Log::Warning("reward: no main camera; icons start at the screen origin");
    return {0, 0, 0};
  }
  return cam->WorldToScreenPoint(world);
}

// Types::rewardType and RecordGameInfo::CurrentGroundPos must be set before the AddReward event is
// triggered, as both are read here.
void Reward::AddReward() {
  eng::Log::Info("奖励类型{}", Types::Name(Types::rewardType));
  m_createPos = ScreenPointOf(RecordGameInfo::CurrentGroundPos);
  switch (Types::rewardType) {
    case Types::RewardType::COIN: {
      eng::Log::Info("奖励了金币");
      const int n = CoinPayout(m_gameManager->PlayerComboCount);
      if (eng::GameObject* view = ObjectPool::Instance()->GetObject(TemplatePath::CoinViewPath)) {
        view->transform().SetParent(&gameObject()->transform(), true);
        // Without a _rewardPos object the pop-up appears over the platform instead.
        view->transform().SetPosition(_rewardPos ? ScreenPointOf(_rewardPos->transform().position()) : m_createPos);
        view->transform().SetLocalScale({2, 2, 2});
        if (auto* text = view->GetComponentInChildren<eng::Text>()) text->SetText("+" + std::to_string(n));
        // Back to the pool after two seconds, for the next perfect landing.
        eng::Handle<eng::GameObject> popup(view);
        Invoke(2.0f, [popup] {
          if (eng::GameObject* go = popup.Get()) ObjectPool::Instance()->PushObject(TemplatePath::CoinViewPath, go);
        });
      }
      // Stands outside the pop-up's block: when the pool yields no view, the coins are still paid.
      m_playerPrefsController->SetMoney(m_playerPrefsController->Money() + n);
      Write(m_coinCount, m_playerPrefsController->Money());
      m_Sorce += n;
      GameRuningTempViewChange();
      break;
    }
    case Types::RewardType::TOOL:
      eng::Log::Info("奖励了螺母");
      FlyIcon(TemplatePath::ToolPath, m_toolTarget.Get(), 1.0f, Owed::Tool);
      break;
    case Types::RewardType::OLLDRUM:
      eng::Log::Info("奖励了汽油");
      FlyIcon(TemplatePath::OllPath, m_ollDrumTarget.Get(), 0.8f, Owed::Oll);
      break;
  }
}

// The score rises immediately, but the money follows when the coin icon lands, 0.6 s later.
void Reward::AddCoin() {
  eng::Log::Info("外圈，单独生成金币");
  m_Sorce += 1;
  GameRuningTempViewChange();
  m_createPos = ScreenPointOf(RecordGameInfo::CurrentGroundPos);
  FlyIcon(TemplatePath::CoinPath, m_coinTarget.Get(), 0.8f, Owed::Coin);
}

void Reward::FlyIcon(std::string_view path, eng::GameObject* target, float scale, Owed what) {
  // Flights are found by id, not by position in the vector, because erasing one shifts those
  // behind it.
  const uint32_t id = nextFlight_++;
  eng::GameObject* icon = ObjectPool::Instance()->GetObject(path);
  // Recorded before the check below, since Land pays only what it finds in flights_.
  flights_.push_back(Flight{id, what, icon});
  if (!icon || !target) {
    // Nothing can fly: what was earned is credited at once.
    eng::Log::Warning("reward: no icon or counter for \"{}\"; credited without a flight", path);
    Land(id);
    return;
  }
  icon->transform().SetParent(&target->transform(), true);
  icon->transform().SetPosition(m_createPos);
  icon->transform().SetLocalScale({scale, scale, scale});
  // The icon is found again through its flight: a callback this small is kept without allocating.
  eng::Handle<Reward> self(this);
  // The target's position is taken once, at take-off; a counter that moves meanwhile is not
  // followed.
  eng::Tweens::Move(icon->transform(), target->transform().position(), 0.6f)
      .SetEase(eng::Ease::InBack)
      .OnComplete([self, id] {
        if (Reward* r = self.Get()) r->Land(id);
      });
}

// Copies the record out before erasing it, as erasing invalidates the iterator. False means the
// flight was already settled.
bool Reward::Settle(uint32_t id, Flight& settled) {
  auto it = std::find_if(flights_.begin(), flights_.end(), [id](const Flight& f) { return f.id == id; });
  if (it == flights_.end()) return false;
  settled = *it;
  flights_.erase(it);
  return true;
}

void Reward::Land(uint32_t id) {
  Flight f;
  if (!Settle(id, f)) return;
  // May be null when no icon was available or it was destroyed on the way; the credit below does
  // not depend on it.
  eng::GameObject* icon = f.icon.Get();
  switch (f.what) {
    case Owed::Coin:
      // The coin icon stays where it arrived; its template decides whether it recycles itself.
      m_playerPrefsController->SetMoney(m_playerPrefsController->Money() + 1);
      Write(m_coinCount, m_playerPrefsController->Money());
      break;
    case Owed::Tool:
      // Raises the run's counter; the saved tool total is left alone here.
      m_tempToolCount += 1;
      if (icon) ObjectPool::Instance()->PushObject(TemplatePath::ToolPath, icon);
      ShowRunToolCount();
      break;
    case Owed::Oll:
      m_tempOllCount += 1;
      if (icon) ObjectPool::Instance()->PushObject(TemplatePath::OllPath, icon);
      ShowRunOllCount();
      break;
  }
}

void Reward::ShowRunToolCount() {
  Write(txt_tempToolCount, m_tempToolCount);
  Copy(txt_GameOverToolCountView, txt_tempToolCount);
  Copy(txt_GameWinToolCountView, txt_tempToolCount);
}

void Reward::ShowRunOllCount() {
  Write(txt_tempOllCount, m_tempOllCount);
  Copy(txt_GameOverOllCountView, txt_tempOllCount);
  Copy(txt_GameWinOllCountView, txt_tempOllCount);
}

void Reward::OnShowReward() {
  // The coin label stands for the whole display: without it the tool and oil labels are not
  // refreshed either.
  if (!m_coinCount.Get()) return;
  // These are the saved totals, not the run counters that Land raises.
  Write(m_toolCount, m_playerPrefsController->Tool());
  Write(m_ollDrumCount, m_playerPrefsController->OllDrum());
  Write(m_coinCount, m_playerPrefsController->Money());
}
