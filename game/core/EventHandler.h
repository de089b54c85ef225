#pragma once
// A parameterless handler on the event bus: one receiver and one of its operations. Two handlers are
// equal when both match, so a subscriber builds a fresh value to unsubscribe:
//   EventCenter::Instance()->AddEventListener(AllEventName::HitGround, EventHandler::Of<&GameUI::HitGround>(this));
// A receiver that is an engine object is also remembered by id: should it be destroyed while still
// subscribed, the bus skips it instead of calling through a dangling pointer.
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

struct EventHandler {
  using Thunk = void (*)(void* receiver);

  void* receiver = nullptr;
  Thunk call = nullptr;  // also the operation's identity: one thunk per (type, member function)
  eng::ObjectId objectId;  // generation 0 when the receiver is not an engine object
  const std::type_info* type = nullptr;  // the receiver's type, named in the bus's failure line

  template <auto Method, class R>
  static EventHandler Of(R* receiver) {
    EventHandler h;
    h.receiver = static_cast<void*>(receiver);
    h.call = &Invoke<Method, R>;
    if constexpr (std::is_polymorphic_v<R>)
      h.type = receiver ? &typeid(*receiver) : &typeid(R);
    else
      h.type = &typeid(R);
    if constexpr (std::is_base_of_v<eng::Object, R>) {
      if (receiver) h.objectId = static_cast<const eng::Object*>(receiver)->Id();
    }
    return h;
  }

  // A free function with a context pointer; identity is (context, function).
  static EventHandler Function(void* context, Thunk fn) {
    EventHandler h;
    h.receiver = context;
    h.call = fn;
    return h;
  }

  // False when the receiver was an engine object that has since been destroyed.
  bool ReceiverAlive() const {
    return objectId.generation == 0 || eng::Object::Resolve(objectId) != nullptr;
  }

  bool operator==(const EventHandler& o) const { return receiver == o.receiver && call == o.call; }

 private:
  template <auto Method, class R>
  static void Invoke(void* r) {
    (static_cast<R*>(r)->*Method)();
  }
};
