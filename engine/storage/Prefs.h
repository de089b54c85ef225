#pragma once
// The game's way to the current key-value store. The application sets the store it opened; until then (and in
// tests that set none) an in-memory store answers, so game code never checks for a missing store.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace eng {

class Prefs {
 public:
  // The store is owned by the caller and must outlive its use here; nullptr returns to the in-memory store.
  static void Use(KeyValueStore* store);
  static KeyValueStore& Store();

  static int32_t GetInt(std::string_view key, int32_t def) { return Store().GetInt(key, def); }
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  static std::string GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
  static std::string GetString(std::string_view key) { return Store().GetString(key); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static std::vector<KeyValueStore::Entry> Entries() { return Store().Entries(); }
};

}  // namespace eng
