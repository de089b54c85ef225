#pragma once
// The process-wide publish/subscribe bus. Events carry no data; handlers run synchronously inside
// TriggerEvent, in subscription order, over the list as it stood when the trigger began.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/EventHandler.h"
#include "game/core/SingleBase.h"

class EventCenter : public SingleBase<EventCenter> {
 public:
  // Appends; a handler added twice is called twice per trigger.
  void AddEventListener(std::string_view eventName, const EventHandler& callback);
  // Removes the last handler equal to callback; none equal leaves the list as it is. The entry stays,
  // even when empty. Throws std::runtime_error("尝试移除不存在的事件") for a name that never had an entry.
  void RemoveEventListener(std::string_view eventName, const EventHandler& callback);
  // Calls every handler of the name, if any. A handler that throws is logged and the rest still run.
  void TriggerEvent(std::string_view eventName);
  // Removes every entry.
  void ClearEvent();

  // Number of handlers now under a name (0 when there is no entry); for tests and tools.
  size_t ListenerCount(std::string_view eventName) const;
  bool HasEntry(std::string_view eventName) const;

  std::map<std::string, std::vector<EventHandler>, std::less<>> DicEventZero;

  EventCenter();

 private:
  static constexpr int kDepthsAhead = 4;  // a landing's events nest about this deep
  // One reusable snapshot buffer per nesting depth of TriggerEvent, so a steady dispatch allocates
  // nothing. A deque keeps outer buffers in place while inner triggers add new ones.
  std::deque<std::vector<EventHandler>> snapshots_;
  size_t depth_ = 0;
};
