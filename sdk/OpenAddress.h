#pragma once
// Opening an address outside the game: the browser, the mail app or the store.
#include <functional>
#include <string_view>

namespace sdk {
// Windowed runs hand the address to the desktop (SDL_OpenURL); headless runs only log it.
void OpenAddress(std::string_view address);
// Replaces what OpenAddress does (the device stand-in and tests); an empty function restores the default.
void SetAddressOpener(std::function<void(std::string_view)> opener);
}  // namespace sdk
