#pragma once
// The menus' colours, shared so the shops and the menu read as one screen.
#include "engine/math/Math.h"

namespace content::palette {
inline const eng::Color kInk = eng::Color::Hex(0x3A4060);    // body text
inline const eng::Color kMuted = eng::Color::Hex(0x8A90A8);  // secondary text
inline const eng::Color kMain = eng::Color::Hex(0x5B6CFF);   // primary buttons, the skin shop
inline const eng::Color kGo = eng::Color::Hex(0x4CC38A);     // start, claim
inline const eng::Color kVideo = eng::Color::Hex(0xFF8A3D);  // videos and the daily reward
inline const eng::Color kShort = eng::Color::Hex(0xE0503A);  // not enough coins
}  // namespace content::palette
