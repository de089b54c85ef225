/*
 * Drives the result panel's count-ups. Awake creates two sequences and fixes their targets, the
 * score from the label and the progress from the GameManager's GroundNumber. OnEnable depends on
 * both: it reports the score, then appends a tween to each sequence that writes the label or the
 * slider as it runs.
 */
#include "game/ui/WinFailText.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Reward.h"
#include "game/progression/LeaderBoard.h"

std::optional<float> WinFailText::ParseScore(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "1250" gives 1250, while "12a" stops at the letter and
  // gives nothing. The finite check is needed because from_chars accepts "inf" and "nan".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void WinFailText::Awake() {
  eng::Sequence& score = eng::Sequence::Create(gameObject()).SetAutoKill(false);
  eng::Sequence& progress = eng::Sequence::Create(gameObject()).SetAutoKill(false);
  sequence = score;
  levelSequence = progress;
  // The label holds the run score (the reward counters write it); one that does not read as a number must
  // not stop the panel, so the run score itself is counted up instead.
  const eng::Text* label = txt_Sorce.Get();
  // A missing label takes the same path as an unreadable one, leaving shown empty.
  const std::optional<float> shown = label ? ParseScore(label->text()) : std::nullopt;
  if (shown) {
    sorce = *shown;
  } else {
    eng::Log::Warning("result panel: score label \"{}\" is not a number; counting up the run score {}",
                      label ? label->text() : std::string("(none)"), Reward::m_Sorce);
    sorce = float(Reward::m_Sorce);
  }
  level = GameManager::Instance()->GroundNumber;
}

void WinFailText::OnEnable() {
  // Reports Reward::m_Sorce, not sorce, so the reported score does not depend on what the label
  // says.
  if (LeaderBoard* board = LeaderBoard::TryInstance())
    board->reportScore(int64_t(Reward::m_Sorce), LeaderBoard::leaderboard_best_score);
  else
    eng::Log::Warning("result panel: no leaderboard in this scene; the score is not reported");
  eng::Log::Info("{}当局最高分", Reward::m_Sorce);

  // The callbacks capture copies of these handles instead of this, and look the objects up at each
  // step, so one that no longer resolves is skipped.
  eng::Handle<eng::Text> label = txt_Sorce;
  eng::Handle<eng::Slider> bar = slider;
  eng::Handle<eng::GameObject> star = Star;
  if (auto* s = static_cast<eng::Sequence*>(sequence.Get())) {
    s->Append(eng::Tweens::Value(gameObject(), 0, sorce, kCountUpSeconds, [label](float v) {
       if (eng::Text* t = label.Get()) {
         // The longest int64_t, sign included, takes 20 characters, so 24 never cut a number
         // short. Flooring shows 12 for 12.9.
         char buf[24];  // written in place: the count-up allocates nothing per step
         const auto end = fmt::format_to_n(buf, sizeof buf, "{}", int64_t(std::floor(v)));
         t->SetText(std::string_view(buf, end.out - buf));
       }
     })).SetEase(eng::Ease::Linear);
  }
  if (auto* s = static_cast<eng::Sequence*>(levelSequence.Get())) {
    s->Append(eng::Tweens::Value(gameObject(), 0, float(level), kCountUpSeconds, [bar](float v) {
       if (eng::Slider* b = bar.Get()) b->SetValue(v);
     }))
        .SetEase(eng::Ease::Linear)
        .OnComplete([star] {
          if (eng::GameObject* go = star.Get()) go->SetActive(true);
        });
  }
}
