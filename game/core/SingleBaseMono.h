#pragma once
// Base of scene-component singletons. The first component of type T in a scene takes over Instance;
// a second one while the first still exists destroys its own object and fails. The instance is held
// through a handle, so a component destroyed with its scene counts as absent and the next scene's
// component replaces it without failing.
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

template <class T>
class SingleBaseMono : public eng::Component {
 public:
  // Readers use it without checking: while no live instance exists this raises eng::MissingObjectError,
  // which the callback boundary logs.
  static T* Instance() { return _instance.operator->(); }
  // For the few places that must tell "absent" apart.
  static T* TryInstance() { return _instance.Get(); }
  static bool HasInstance() { return _instance.Get() != nullptr; }

  // The creation step. Subclasses that override it call SingleBaseMono<T>::Awake() first; on a
  // duplicate it throws, so their own steps never run.
  void Awake() override {
    if (_instance.Get() != nullptr && _instance.Get() != this) {
      eng::Destroy(gameObject());
      throw std::runtime_error(std::string("已经存在此单例模式") + eng::TypeNameOf(typeid(T)));
    }
    _instance = static_cast<T*>(this);
  }

 protected:
  SingleBaseMono() = default;

 private:
  static inline eng::Handle<T> _instance;
};
