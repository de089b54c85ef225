#pragma once
// Device and app facts, the advertising id, the clipboard, opening an address outside the game and a
// short debug toast over the game. The game calls Device; by default it is the desktop device (facts of
// this machine, an id kept in the data folder); tests install a recorder with SetBackend.
#include <functional>
#include <string>
#include <string_view>

namespace sdk {

// The app as the store knows it (the build's settings supply them).
struct AppInfo {
  std::string name, version, bundle;
};

class DeviceBackend {
 public:
  // Arrives on the main thread, some time after the request. The id is empty when there is none.
  using AdvertisingIdDone = std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;

  virtual ~DeviceBackend() = default;
  virtual std::string OperatingSystem() = 0;
  virtual std::string Model() = 0;
  // Stable for this installation (kept across runs).
  virtual std::string DeviceId() = 0;
  virtual AppInfo App() = 0;
  virtual void RequestAdvertisingId(AdvertisingIdDone done) = 0;
  virtual void SetClipboard(const std::string& text) = 0;
  virtual std::string Clipboard() = 0;
  // A message over the game for a few seconds (debug builds and the ad's debug mode).
  virtual void ShowToast(const std::string& text, float seconds) = 0;
};

class Device {
 public:
  static constexpr float kLongToast = 3.5f;

  // The folder that keeps the device id (the app passes its data folder at start).
  static void SetFolder(const std::string& dir);
  static void SetAppInfo(AppInfo info);

  static std::string OperatingSystem();
  static std::string Model();
  static std::string DeviceId();
  static AppInfo App();
  static void RequestAdvertisingId(DeviceBackend::AdvertisingIdDone done);
  static void SetClipboard(const std::string& text);
  static std::string Clipboard();
  static void ShowToast(const std::string& text, float seconds = kLongToast);
  // Through sdk::OpenAddress (its replaceable opener), whatever the backend.
  static void OpenAddress(std::string_view address);

  // Null restores the desktop device.
  static void SetBackend(DeviceBackend* backend);
  static DeviceBackend& Backend();
};

}  // namespace sdk
