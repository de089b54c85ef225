/*
 * Turns raw request text into typed requests, or into a message about the first thing found wrong.
 * The body parsers share one path: ParseObject bounds and parses the bytes, then members are read
 * and checked for form, and an error left empty is what marks success. Board ids and row counts
 * have checks of their own, and two small builders make the JSON that goes back.
 */
#include "server/Protocol.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "server/BoardStore.h"
#include "server/Token.h"

namespace board {
namespace {
using nlohmann::json;

// The body as one JSON object, or why not.
bool ParseObject(std::string_view body, json& out, std::string& error) {
  if (body.size() > kMaxBodyBytes) {
    error = "request body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    return false;
  }
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  out = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    error = "request body is not valid JSON";
    return false;
  }
  if (!out.is_object()) {
    error = "request body must be a JSON object";
    return false;
  }
  return true;
}

// A string member that must be there.
bool Text(const json& o, const char* key, std::string& out, std::string& error) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) {
    error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Checks form only; whether the token belongs to the player is not decided here.
bool ReadCredentials(const json& o, Credentials& c, std::string& error) {
  if (!Text(o, "playerId", c.playerId, error) || !Text(o, "token", c.token, error)) return false;
  if (!IsPlayerId(c.playerId)) {
    error = "\"playerId\" is not a player id";
    return false;
  }
  if (!IsToken(c.token)) {
    error = "\"token\" is not a token";
    return false;
  }
  return true;
}
}  // namespace

Parsed<RegisterRequest> ParseRegister(std::string_view body) {
  Parsed<RegisterRequest> p;
  json o;
  if (!ParseObject(body, o, p.error)) return p;
  // A missing name is accepted and stays empty, while a name given as "" fails IsPlayerName.
  if (auto it = o.find("name"); it != o.end()) {
    if (!it->is_string()) {
      p.error = "\"name\" must be a string";
      return p;
    }
    p.value.name = it->get<std::string>();
    if (!IsPlayerName(p.value.name))
      p.error = "\"name\" must be 1 to " + std::to_string(kMaxNameBytes) +
                " bytes of printable text without spaces at its ends";
  }
  return p;
}

Parsed<Credentials> ParseSignIn(std::string_view body) {
  Parsed<Credentials> p;
  json o;
  if (ParseObject(body, o, p.error)) ReadCredentials(o, p.value, p.error);
  return p;
}

Parsed<ReportRequest> ParseReport(std::string_view body) {
  Parsed<ReportRequest> p;
  json o;
  if (!ParseObject(body, o, p.error) || !ReadCredentials(o, p.value.who, p.error)) return p;
  auto it = o.find("score");
  // 120 passes; 120.0 is held as a floating-point number and refused.
  if (it == o.end() || !(it->is_number_integer() || it->is_number_unsigned())) {
    p.error = "\"score\" must be a whole number";
    return p;
  }
  // Non-negative numbers are parsed as unsigned, so 9223372036854775808 would turn negative in the
  // int64 read below.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
    p.error = "\"score\" is out of range";
    return p;
  }
  p.value.score = it->get<std::int64_t>();
  return p;
}

bool IsBoardId(std::string_view id) {
  if (id.empty() || id.size() > kMaxBoardIdBytes) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
          c == '-'))
      return false;
  return true;
}

bool IsPlayerName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || name.front() == ' ' || name.back() == ' ') return false;
  // Well-formed UTF-8 without control characters.
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // How many bytes follow the lead byte: 0xC3, which starts "é", has 6 in its top three bits, so
    // one more. A byte that cannot lead gives -1.
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 go past U+10FFFF.
    if (more < 0 || (more == 0 && (c < 0x20 || c == 0x7F)) || (more == 1 && c < 0xC2) || c > 0xF4) return false;
    if (i + size_t(more) >= name.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(name[i + size_t(k)]) >> 6) != 2) return false;
    i += size_t(more) + 1;
  }
  return true;
}

// from_chars takes no leading space or plus sign, and the end check refuses leftovers: "25" gives
// 25, while "", "25x" and "101" give -1.
int ParseRows(std::string_view text) {
  int v = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > kMaxPageRows) return -1;
  return v;
}

nlohmann::json EntryJson(const RankedEntry& e) {
  return json{{"playerId", e.playerId}, {"name", e.name}, {"score", e.score}, {"rank", e.rank}};
}

std::string ErrorBody(std::string_view message) { return json{{"error", message}}.dump(); }

}  // namespace board
