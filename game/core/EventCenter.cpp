/*
 * Keeps a list of handlers per event name and calls them in the order they were added. A trigger
 * copies the list into a buffer for its nesting depth and runs the copy, so handlers may
 * subscribe, unsubscribe or trigger further events meanwhile. A failing handler is logged and the
 * rest still run.
 */
#include "game/core/EventCenter.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
// Worded as the engine's callback boundary words it: Type.Callback failed on "object": message (the callback
// is the event the receiver handled; the object is the receiver's scene object, if it has one).
void ReportFailure(std::string_view eventName, const EventHandler& h, std::string_view message) {
  const std::string type = h.type ? eng::TypeNameOf(*h.type) : std::string("?");
  std::string object;
  // Generation 0 marks a handler with no engine object, and then the name in the log stays empty.
  if (eng::Object* o = h.objectId.generation ? eng::Object::Resolve(h.objectId) : nullptr) {
    if (auto* c = dynamic_cast<eng::Component*>(o); c && c->gameObject())
      object = c->gameObject()->name();
    else if (auto* g = dynamic_cast<eng::GameObject*>(o))
      object = g->name();
  }
  eng::Log::Error("{}.{} failed on \"{}\": {}", type, eventName, object, message);
}
}  // namespace

void EventCenter::AddEventListener(std::string_view eventName, const EventHandler& callback) {
  auto it = DicEventZero.find(eventName);
  if (it == DicEventZero.end()) it = DicEventZero.emplace(std::string(eventName), std::vector<EventHandler>{}).first;
  it->second.push_back(callback);
}

void EventCenter::RemoveEventListener(std::string_view eventName, const EventHandler& callback) {
  auto it = DicEventZero.find(eventName);
  if (it == DicEventZero.end()) throw std::runtime_error("尝试移除不存在的事件");
  auto& list = it->second;
  // Searches from the back, so of equal handlers the newest goes first. The entry stays even when
  // its list empties; only a name without an entry throws.
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] == callback) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      return;
    }
  }
}

// The snapshot buffers of the usual nesting are made with the bus, not by the process's first events.
EventCenter::EventCenter() {
  for (int i = 0; i < kDepthsAhead; ++i) snapshots_.emplace_back().reserve(16);
}

void EventCenter::TriggerEvent(std::string_view eventName) {
  auto it = DicEventZero.find(eventName);
  if (it == DicEventZero.end() || it->second.empty()) return;

  // Outer triggers are still reading their own buffers here, so growing snapshots_ must leave
  // references to its elements valid.
  if (depth_ == snapshots_.size()) snapshots_.emplace_back().reserve(16);
  std::vector<EventHandler>& snapshot = snapshots_[depth_];
  // A handler added during the run waits for the next trigger, and one removed during it is still
  // called this time.
  snapshot.assign(it->second.begin(), it->second.end());
  ++depth_;
  // Restores the depth on every way out, including an exception thrown while a failure is being
  // logged.
  struct Unwind {
    size_t& depth;
    ~Unwind() { --depth; }
  } unwind{depth_};

  for (const EventHandler& h : snapshot) {
    // Tested just before each call, because an earlier handler in the same run may have destroyed
    // this receiver.
    if (!h.ReceiverAlive()) {
      eng::Log::Debug("event \"{}\": skipped a handler whose receiver is destroyed", eventName);
      continue;
    }
    try {
      h.call(h.receiver);
    } catch (const std::exception& e) {
      ReportFailure(eventName, h, e.what());
    } catch (...) {
      ReportFailure(eventName, h, "unknown error");
    }
  }
}

void EventCenter::ClearEvent() { DicEventZero.clear(); }

size_t EventCenter::ListenerCount(std::string_view eventName) const {
  auto it = DicEventZero.find(eventName);
  return it == DicEventZero.end() ? 0 : it->second.size();
}

bool EventCenter::HasEntry(std::string_view eventName) const { return DicEventZero.find(eventName) != DicEventZero.end(); }
