#pragma once
// The cross-promotion ad server supplied with the build: its base address (scheme, host and port) and our
// publisher id (7 digits). Content fills Current() before the first scene.
#include <string>

struct PromoSettings {
  std::string BaseAddress;
  std::string PublisherId;

  static PromoSettings& Current();
};
