/*
 * Makes and checks player ids and tokens as lower-case hex text. Fresh ones come from the kernel's
 * random source through RandomHex, HashToken gives the digest form of a token, and the Is
 * functions accept just the shapes that the New functions produce.
 */
#include "server/Token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "server/Sha256.h"

namespace board {
namespace {
constexpr char kHex[] = "0123456789abcdef";

std::string RandomHex(size_t bytes) {
  // bytes must not exceed 32, the size of this buffer.
  std::uint8_t buf[32];
  size_t got = 0;
  while (got < bytes) {
    // getrandom may return fewer bytes or be interrupted by a signal, hence the loop.
    const ssize_t n = getrandom(buf + got, bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("getrandom failed");
    }
    got += size_t(n);
  }
  std::string out;
  out.reserve(bytes * 2);
  for (size_t i = 0; i < bytes; ++i) {
    out += kHex[buf[i] >> 4];
    out += kHex[buf[i] & 15];
  }
  return out;
}

// True for empty text, so callers check the length first.
bool AllHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
}  // namespace

std::string NewToken() { return RandomHex(16); }
std::string NewPlayerId() {
  std::string id = RandomHex(8);
  id.insert(id.begin(), 'p');
  return id;
}

std::string HashToken(std::string_view token) {
  const Digest d = Sha256(token);
  std::string out;
  out.reserve(64);
  for (std::uint8_t b : d) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  volatile unsigned char diff = 0;
  // Visits every byte even after a mismatch, so the time does not show where the texts differ.
  for (size_t i = 0; i < a.size(); ++i) diff = diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  return diff == 0;
}

bool IsToken(std::string_view s) { return s.size() == 32 && AllHex(s); }
bool IsPlayerId(std::string_view s) { return s.size() == 17 && s[0] == 'p' && AllHex(s.substr(1)); }

}  // namespace board
