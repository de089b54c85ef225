#pragma once
// Templates registered by resource path and copied on demand, and typed shared resources (audio clips,
// sprites, tuning assets) looked up by path.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

class GameObject;

class Resources {
 public:
  // A template is a builder that makes one fresh copy (its root, with every child and component).
  using TemplateBuilder = std::function<GameObject*()>;

  static void RegisterTemplate(std::string path, TemplateBuilder builder);
  static bool HasTemplate(std::string_view path);
  // Makes a copy of the template in the active scene inside a build scope; null (with a log line)
  // when no template is registered at that path.
  static GameObject* Instantiate(std::string_view path);

  template <class T> static void Register(std::string path, std::shared_ptr<T> res) {
    Store(std::move(path), std::type_index(typeid(T)), std::shared_ptr<void>(res));
  }
  // The resource of that type at that path, or null.
  template <class T> static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(Fetch(path, std::type_index(typeid(T))));
  }

  static void ClearAll();

 private:
  static void Store(std::string path, std::type_index type, std::shared_ptr<void> res);
  static std::shared_ptr<void> Fetch(std::string_view path, std::type_index type);
};

}  // namespace eng
