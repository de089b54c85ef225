#pragma once
// A list of handlers called in the order they were added (button clicks, value changes, drag ends).
// Handlers may add or remove handlers while the list runs: removals take effect at once, additions
// from the next Invoke. A handler that throws is logged and the next one still runs.
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Fn fn) {
    int id = nextId_++;
    (depth_ > 0 ? pending_ : entries_).push_back({id, std::move(fn), false});
    return id;
  }
  void RemoveListener(int id) {
    for (auto* list : {&entries_, &pending_})
      for (auto& e : *list)
        if (e.id == id) e.removed = true;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.removed = true;
    pending_.clear();
    Compact();
  }
  int ListenerCount() const {
    int n = 0;
    for (auto* list : {&entries_, &pending_})
      for (auto& e : *list) n += e.removed ? 0 : 1;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    // Indexing (not iterators) because nothing is erased or appended to entries_ while depth_ > 0.
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].removed) continue;
      try {
        entries_[i].fn(args...);
      } catch (const std::exception& ex) {
        Log::Error("UI event handler failed: {}", ex.what());
      } catch (...) {
        Log::Error("UI event handler failed: unknown error");
      }
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    Fn fn;
    bool removed;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    for (auto& e : pending_)
      if (!e.removed) entries_.push_back(std::move(e));
    pending_.clear();
  }
  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  int depth_ = 0;
  int nextId_ = 1;
};

}  // namespace eng
