#pragma once
// Test recorder for the device: while it lives it is the device (Device::SetBackend) and the address
// opener (SetAddressOpener), so every opened address, clipboard text, toast and advertising-id request is
// kept. Advertising ids arrive only when the test calls DeliverAdvertisingId.
#include <string>
#include <vector>

#include "sdk/Device.h"
#include "sdk/OpenAddress.h"

namespace sdk {

class FakeDevice : public DeviceBackend {
 public:
  FakeDevice() {
    Device::SetBackend(this);
    SetAddressOpener([this](std::string_view a) { opened.emplace_back(a); });
  }
  ~FakeDevice() override {
    Device::SetBackend(nullptr);
    SetAddressOpener(nullptr);
  }

  std::string OperatingSystem() override { return os; }
  std::string Model() override { return model; }
  std::string DeviceId() override { return id; }
  AppInfo App() override { return app; }
  void RequestAdvertisingId(AdvertisingIdDone done) override { adIdRequests.push_back(std::move(done)); }
  void SetClipboard(const std::string& text) override { clipboard = text; }
  std::string Clipboard() override { return clipboard; }
  void ShowToast(const std::string& text, float) override { toasts.push_back(text); }

  // Answers every request made so far, as the platform would.
  void DeliverAdvertisingId(const std::string& advertisingId) {
    auto requests = std::move(adIdRequests);
    adIdRequests.clear();
    for (auto& r : requests) r(advertisingId, true, "");
  }

  std::string os = "Linux 6.1", model = "Desk Top", id = "0123456789abcdef0123456789abcdef";
  AppInfo app{"Leapling", "1.0", "org.leapling.Leapling"};
  std::string clipboard;
  std::vector<AdvertisingIdDone> adIdRequests;
  std::vector<std::string> toasts, opened;
};

}  // namespace sdk
