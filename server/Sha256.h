#pragma once
// SHA-256 of a byte string, for keeping player tokens hashed at rest.
#include <array>
#include <cstdint>
#include <string_view>

namespace board {

using Digest = std::array<std::uint8_t, 32>;
Digest Sha256(std::string_view data);

}  // namespace board
