/*
 * Answers questions about this machine and installation, and routes each `Device` call except the
 * two setters and `OpenAddress` to the installed backend or, without one, to a single desktop
 * device built on first use. That device makes its two ids on demand, keeps them as small files in
 * the data folder and caches them in memory, so the folder has to be set before the first id is
 * asked for. An advertising id request waits on a thread of its own and is answered through the
 * main-thread queue.
 */
#include "sdk/Device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/OpenAddress.h"
#include "sdk/Toast.h"

namespace sdk {
namespace {

// How long the platform takes to hand out the advertising id: long enough that a request made at start-up
// goes out before it arrives, as it does on a phone.
constexpr auto kAdvertisingIdDelay = std::chrono::milliseconds(400);

// Turns each random byte into two digits, high half first: 171 (0xAB) gives "ab". The result is
// twice as long as `bytes`, so 16 bytes make the 32 digits that `IsHexId` expects.
std::string RandomHex(int bytes) {
  std::random_device rd;
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < bytes; ++i) {
    const unsigned v = rd() & 0xFF;
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

// Accepts just the form `RandomHex(16)` writes: 32 digits, lower case. A shortened or hand-edited
// file fails here, and `KeptId` then makes a new id.
bool IsHexId(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  // `find_first_not_of` gives npos when nothing is left, for instance after a text of blanks only;
  // the `min` turns that into the text's size.
  s.erase(0, std::min(s.size(), s.find_first_not_of(" \t\r\n")));
  return s;
}

// A window exists, so SDL's clipboard works (headless runs keep the text in memory).
bool Windowed() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentWindow() != nullptr; }

class DesktopDevice final : public DeviceBackend {
 public:
  ~DesktopDevice() override {
    {
      // `stop_` changes under the mutex, so a waiter cannot test it, miss the change and then
      // sleep through the notification.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // The lock has to be released by now: a woken waiter takes the mutex again before it can
    // return, and joining while holding it would hang.
    for (auto& t : waiters_) t.join();
  }

  // Forgets both cached ids, so the next request reads or makes the ones that belong to the new
  // folder.
  void SetFolder(const std::string& dir) {
    folder_ = dir;
    id_.clear();
    advertisingId_.clear();
  }
  void SetAppInfo(AppInfo info) { app_ = std::move(info); }

  std::string OperatingSystem() override {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
  }

  std::string Model() override {
    std::ifstream f("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    std::getline(f, name);
    // A file that cannot be opened leaves `name` empty, and so does one with a blank first line;
    // both end in the general name below.
    name = Trimmed(name);
    return name.empty() ? "Desktop computer" : name;
  }

  std::string DeviceId() override {
    if (id_.empty()) id_ = KeptId("device-id");
    return id_;
  }

  AppInfo App() override { return app_; }

  // Reads or makes the id at once on the calling thread; only the answer is delayed. `done` is
  // called without a check, so it must hold a function.
  void RequestAdvertisingId(AdvertisingIdDone done) override {
    if (advertisingId_.empty()) advertisingId_ = KeptId("advertising-id");
    // Held while the thread is added. The new thread needs the same mutex, so it starts its wait
    // only after this call has let go.
    std::lock_guard lock(mutex_);
    waiters_.emplace_back([this, id = advertisingId_, done = std::move(done)]() mutable {
      std::unique_lock lock(mutex_);
      // True means the device is being destroyed: the thread ends early and `done` is never
      // called. A timeout gives false and goes on to the answer.
      if (wake_.wait_for(lock, kAdvertisingIdDelay, [this] { return stop_; })) return;
      eng::MainThreadQueue::Post([id, done = std::move(done)] { done(id, true, ""); });
    });
  }

  void SetClipboard(const std::string& text) override {
    // The text is kept here even with a window, so it is still at hand if `Clipboard` is later
    // called without one.
    clipboard_ = text;
    if (Windowed() && SDL_SetClipboardText(text.c_str()) != 0)
      eng::Log::Warning("clipboard: cannot set the text: {}", SDL_GetError());
  }

  std::string Clipboard() override {
    if (!Windowed()) return clipboard_;
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    // SDL allocated the text, so SDL has to free it, after the copy above is made.
    SDL_free(text);
    return s;
  }

  void ShowToast(const std::string& text, float seconds) override { Toast::Show(text, seconds); }

 private:
  // A random id made once and kept in the data folder; without a folder (tests), one for this process.
  std::string KeptId(const char* file) {
    if (folder_.empty()) return RandomHex(16);
    const std::filesystem::path path = std::filesystem::path(folder_) / file;
    std::ifstream in(path);
    std::string kept;
    if (in && std::getline(in, kept)) {
      kept = Trimmed(kept);
      // The early return leaves a good file untouched; an empty, unreadable or malformed one falls
      // through to a new id.
      if (IsHexId(kept)) return kept;
      eng::Log::Warning("device: {} does not hold an id; a new one replaces it", path.string());
    }
    std::string id = RandomHex(16);
    std::error_code ec;
    // The error is not looked at here: without the folder the temporary file cannot be opened, and
    // the check on `out` reports that.
    std::filesystem::create_directories(folder_, ec);
    const auto temp = path.string() + ".tmp";
    {
      std::ofstream out(temp, std::ios::trunc);
      out << id << "\n";
      if (!out) {
        eng::Log::Warning("device: cannot write {}; the id lasts for this run only", path.string());
        return id;
      }
    }
    // The block above has closed the temporary file by now. Renaming it over the old one means
    // that a reader finds the old id or the new one, not a half-written line.
    std::filesystem::rename(temp, path, ec);
    if (ec) eng::Log::Warning("device: cannot keep {}: {}; the id lasts for this run only", path.string(), ec.message());
    // Returned even when the rename failed. The caller caches it, so it stays the same until the
    // folder is set again or the process ends.
    return id;
  }

  std::string folder_, id_, advertisingId_, clipboard_;
  AppInfo app_{"Leapling", "", ""};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> waiters_;
  bool stop_ = false;
};

DesktopDevice& Desktop() {
  static DesktopDevice device;
  return device;
}

// Not owned: whoever installs a backend must keep it alive until it is replaced or reset to null.
DeviceBackend* g_backend = nullptr;

}  // namespace

// This and `SetAppInfo` go to the desktop device even while another backend is installed, so their
// values are in place when it is removed.
void Device::SetFolder(const std::string& dir) { Desktop().SetFolder(dir); }
void Device::SetAppInfo(AppInfo info) { Desktop().SetAppInfo(std::move(info)); }
std::string Device::OperatingSystem() { return Backend().OperatingSystem(); }
std::string Device::Model() { return Backend().Model(); }
std::string Device::DeviceId() { return Backend().DeviceId(); }
AppInfo Device::App() { return Backend().App(); }
void Device::RequestAdvertisingId(DeviceBackend::AdvertisingIdDone done) { Backend().RequestAdvertisingId(std::move(done)); }
void Device::SetClipboard(const std::string& text) { Backend().SetClipboard(text); }
std::string Device::Clipboard() { return Backend().Clipboard(); }
void Device::ShowToast(const std::string& text, float seconds) { Backend().ShowToast(text, seconds); }
void Device::OpenAddress(std::string_view address) { sdk::OpenAddress(address); }
void Device::SetBackend(DeviceBackend* backend) { g_backend = backend; }
DeviceBackend& Device::Backend() { return g_backend ? *g_backend : Desktop(); }

}  // namespace sdk
