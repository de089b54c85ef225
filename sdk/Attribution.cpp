/*
 * Forwards events to the backend in use: the one set through SetBackend, or else a single events
 * file created on first use.
 */
#include "sdk/Attribution.h"

#include "sdk/AttributionFile.h"

namespace sdk {
namespace {
AttributionFile& File() {
  static AttributionFile file;
  return file;
}
// Not owned: whoever sets it must keep it alive until it is replaced or reset.
AttributionBackend* override_ = nullptr;
AttributionBackend& Backend() { return override_ ? *override_ : File(); }
}  // namespace

// Copies the views into owned strings; were a key repeated, its first value would stay.
void AttributionBackend::SendEvent(std::string_view name, std::span<const EventParam> params) {
  EventParams copy;
  for (const EventParam& p : params) copy.emplace(std::string(p.key), std::string(p.value));
  SendEvent(name, copy);
}

void Attribution::SetFolder(const std::string& dir) {
  File().SetFolder(dir);
  File().Open();
}

void Attribution::SendEvent(std::string_view name, const EventParams& params) { Backend().SendEvent(name, params); }

void Attribution::SendEvent(std::string_view name, std::span<const EventParam> params) {
  Backend().SendEvent(name, params);
}

void Attribution::SetBackend(AttributionBackend* backend) { override_ = backend; }

}  // namespace sdk
