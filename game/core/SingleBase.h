#pragma once
// Base of the game's plain (non-scene) singletons: made on first use, kept for the whole process,
// across scene loads. Main thread only, so the lazy creation needs no guard.
template <class T>
class SingleBase {
 public:
  static T* Instance() {
    if (!_instance) _instance = new T();
    return _instance;
  }

 protected:
  SingleBase() = default;
  SingleBase(const SingleBase&) = delete;
  SingleBase& operator=(const SingleBase&) = delete;

 private:
  // Never released: process lifetime is the contract.
  static inline T* _instance = nullptr;
};
