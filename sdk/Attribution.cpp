#include "sdk/Attribution.h"

#include "sdk/AttributionFile.h"

namespace sdk {
namespace {
AttributionFile& File() {
  static AttributionFile file;
  return file;
}
AttributionBackend* override_ = nullptr;
}  // namespace

void Attribution::SetFolder(const std::string& dir) { File().SetFolder(dir); }

void Attribution::SendEvent(std::string_view name, const EventParams& params) {
  if (override_)
    override_->SendEvent(name, params);
  else
    File().SendEvent(name, params);
}

void Attribution::SetBackend(AttributionBackend* backend) { override_ = backend; }

}  // namespace sdk
