// The board server's request bodies: any bytes are refused with a message or parsed into values that pass
// the server's own checks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/Quiet.h"
#include "server/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto reg = board::ParseRegister(body);
  if (reg.ok() && !reg.value.name.empty() && !board::IsPlayerName(reg.value.name)) std::abort();
  const auto in = board::ParseSignIn(body);
  if (in.ok() && (in.value.playerId.empty() || in.value.token.empty())) std::abort();
  const auto report = board::ParseReport(body);
  if (report.ok() && (report.value.who.playerId.empty() || report.value.who.token.empty())) std::abort();
  if (size > board::kMaxBodyBytes && (reg.ok() || in.ok() || report.ok())) std::abort();
  (void)board::ParseRows(body);
  (void)board::IsBoardId(body);
  return 0;
}
