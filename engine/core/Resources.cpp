/*
 * Holds two process-wide maps, one of template builders by path and one of shared resources by
 * path and type. Instantiate runs a builder inside a BuildScope, while Store and Fetch pass
 * type-erased pointers that the header's Load casts back.
 */
#include "engine/core/Resources.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace {
struct State {
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  // With the type in the key, one path can hold a resource of each type, and Load's static cast
  // only meets a pointer stored under that type.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>, std::less<>> typed;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) { S().templates[std::move(path)] = std::move(builder); }

bool Resources::HasTemplate(std::string_view path) { return S().templates.find(path) != S().templates.end(); }

GameObject* Resources::Instantiate(std::string_view path) {
  auto it = S().templates.find(path);
  if (it == S().templates.end()) {
    Log::Error("no template at resource path \"{}\"", path);
    return nullptr;
  }
  TemplateBuilder builder = it->second;  // a builder may register templates
  BuildScope build;
  return builder();
}

void Resources::Store(std::string path, std::type_index type, std::shared_ptr<void> res) {
  // Storing again under the same path and type replaces the entry.
  S().typed[{std::move(path), type}] = std::move(res);
}

std::shared_ptr<void> Resources::Fetch(std::string_view path, std::type_index type) {
  auto it = S().typed.find(std::make_pair(std::string(path), type));
  return it == S().typed.end() ? nullptr : it->second;
}

void Resources::ClearAll() {
  S().templates.clear();
  S().typed.clear();
}

}  // namespace eng
