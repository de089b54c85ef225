#pragma once
// Player ids and secret tokens. A token is 128 bits from the kernel's entropy source, sent as 32 hex digits;
// the server keeps only its SHA-256 (as hex), so a leaked store does not let anyone report as a player.
// A token is random, so an unsalted hash is enough: there is no dictionary to try.
#include <string>
#include <string_view>

namespace board {

// 32 lower-case hex digits (128 bits) from getrandom. Throws std::runtime_error when the kernel refuses.
std::string NewToken();
// "p" and 16 hex digits (64 random bits).
std::string NewPlayerId();
// Hex of the SHA-256 of the token's text.
std::string HashToken(std::string_view token);
// Compares two strings in time that depends only on their lengths.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

bool IsToken(std::string_view s);
bool IsPlayerId(std::string_view s);

}  // namespace board
