#pragma once
// The components of one kind that are enabled and active, kept by their OnEnable/OnDisable so the
// renderer never walks the scene. Order is the order of enabling.
#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class RenderList {
 public:
  static void Add(T* t) {
    auto& l = Items();
    if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
  }
  static void Remove(T* t) {
    auto& l = Items();
    auto it = std::find(l.begin(), l.end(), t);
    if (it != l.end()) l.erase(it);
  }
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace eng
