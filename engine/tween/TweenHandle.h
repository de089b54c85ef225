#pragma once
// A reference to a tween that may outlive it: Get() answers null once the tween has been killed
// (also by its own completion), even after the manager has reused its storage.
#include <cstdint>

#include "engine/tween/Tween.h"

namespace eng {

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween* t) : ptr_(t), gen_(t ? t->Generation() : 0) {}
  TweenHandle(Tween& t) : TweenHandle(&t) {}

  Tween* Get() const { return ptr_ && ptr_->Generation() == gen_ && ptr_->IsActive() ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // Kills the tween if it is still there.
  void Kill(bool complete = false) const {
    if (Tween* t = Get()) t->Kill(complete);
  }
  void Reset() { ptr_ = nullptr, gen_ = 0; }

 private:
  Tween* ptr_ = nullptr;
  uint32_t gen_ = 0;
};

}  // namespace eng
