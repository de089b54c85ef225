/*
 * Cycles through texts on a timer: once MaxTime has passed, the next one is shown alone and the
 * animation restarts.
 */
#include "game/ui/RollText.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

void RollText::Awake() {
  anim = GetComponent<eng::Animator>();
  timer = 0;
  index = 0;
}

void RollText::Update() {
  timer += eng::Time::deltaTime();
  if (MaxTime <= timer) ChangeViewText();
}

void RollText::ChangeViewText() {
  // With three texts index goes 1, 2, and then 3 % 3 == 0 wraps it to 0.
  index += 1;
  // With no texts there is nothing to show; the animation still plays.
  if (texts.empty() || index % int32_t(texts.size()) == 0) index = 0;
  for (const auto& t : texts)
    if (eng::GameObject* go = t.Get()) go->SetActive(false);
  if (!texts.empty())
    if (eng::GameObject* go = texts[size_t(index)].Get()) go->SetActive(true);
  timer = 0;
  if (eng::Animator* a = anim.Get()) a->Play("RollText", 0, 0);
}
