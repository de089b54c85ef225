/*
 * Keeps score boards in memory and stores them as one versioned JSON file. Load reads and checks
 * the file through FromText, and moves one that is not a valid board aside so that a later Save
 * cannot overwrite it. Submit changes rows only in memory and returns whether anything changed;
 * writing is a separate call to Save. Two rules hold for the rows: a player appears once per
 * board, and scores run from highest to lowest.
 */
#include "sdk/BoardFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace sdk {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int kVersion = 1;

// Moves a file that is not a board out of the way, never over an earlier one.
void SetAside(const std::string& path, const std::string& why) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = path + ".damaged-" + stamp;
  std::error_code ec;
  // The symlink test also catches a link whose target is gone, which exists reports as absent. A
  // name already taken gets -2, then -3 and so on.
  for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n)
    target = path + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec)
    eng::Log::Error("games services: board file {} {}; cannot move it aside ({}); starting with an empty board",
                    path, why, ec.message());
  else
    eng::Log::Error("games services: board file {} {}; moved it aside as {} and starting with an empty board", path,
                    why, target);
}

// Reads the boards from j into out; the reason it is not a board otherwise.
std::string Parse(const json& j, std::map<std::string, std::vector<BoardEntry>, std::less<>>& out) {
  if (!j.is_object()) return "is not a JSON object";
  if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<long long>() != kVersion)
    return "has no version " + std::to_string(kVersion);
  if (!j.contains("boards") || !j["boards"].is_object()) return "has no \"boards\" object";
  for (const auto& [id, rows] : j["boards"].items()) {
    if (!rows.is_array()) return "has a board \"" + id + "\" that is not a list";
    std::vector<BoardEntry>& list = out[id];
    for (const json& r : rows) {
      if (!r.is_object() || !r.contains("id") || !r["id"].is_string() || !r.contains("name") ||
          !r["name"].is_string() || !r.contains("score") || !r["score"].is_number_integer())
        return "has a row of board \"" + id + "\" without a text id, a text name and a whole score";
      BoardEntry e{r["id"].get<std::string>(), r["name"].get<std::string>(), r["score"].get<std::int64_t>()};
      if (std::any_of(list.begin(), list.end(), [&](const BoardEntry& o) { return o.playerId == e.playerId; }))
        return "has player \"" + e.playerId + "\" twice on board \"" + id + "\"";
      list.push_back(std::move(e));
    }
    // Stable, so players with equal scores keep the order they had in the file, which is the order
    // they reached it.
    std::stable_sort(list.begin(), list.end(), [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
  }
  return {};
}
}  // namespace

BoardFile::LoadResult BoardFile::Load(const std::string& path) {
  path_ = path;
  boards_.clear();
  std::error_code ec;
  // Looks at the path itself without following a link, so a dangling link counts as present and is
  // set aside below, while a link to a regular file loads normally.
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st)) return LoadResult::Fresh;
  if (!fs::is_regular_file(fs::status(path, ec))) {
    SetAside(path, "is not a regular file");
    return LoadResult::Damaged;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  if (!f.good() && !f.eof()) {
    // Unreadable but present: never written over, it may read next time.
    eng::Log::Error("games services: cannot read board file {}; the board lasts until the game closes", path);
    // An empty path makes Save succeed without writing anything.
    path_.clear();
    return LoadResult::Damaged;
  }
  const std::string why = FromText(text.str());
  if (!why.empty()) {
    SetAside(path, why);
    return LoadResult::Damaged;
  }
  return LoadResult::Loaded;
}

std::string BoardFile::FromText(std::string_view text) {
  boards_.clear();
  // With exceptions turned off, bad text gives a discarded value, checked on the next line.
  const json j = json::parse(text, nullptr, false);
  std::string why = j.is_discarded() ? std::string("is not JSON") : Parse(j, boards_);
  if (!why.empty()) boards_.clear();
  return why;
}

std::string BoardFile::ToText() const {
  json boards = json::object();
  for (const auto& [id, rows] : boards_) {
    json list = json::array();
    for (const BoardEntry& e : rows) list.push_back({{"id", e.playerId}, {"name", e.playerName}, {"score", e.score}});
    boards[id] = std::move(list);
  }
  const json j = {{"version", kVersion}, {"boards", std::move(boards)}};
  return j.dump(2) + '\n';
}

// Writes a temporary file beside the real one and renames it over, so a failed write leaves the
// previous board file as it was. The inner block closes the stream before the rename.
bool BoardFile::Save() const {
  if (path_.empty()) return true;  // no data folder: the boards live in memory
  std::error_code ec;
  fs::create_directories(fs::path(path_).parent_path(), ec);
  const std::string tmp = path_ + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << ToText();
    if (!f.flush()) {
      eng::Log::Error("games services: cannot write {}; the board change lasts until the game closes", tmp);
      return false;
    }
  }
  fs::rename(tmp, path_, ec);
  if (ec) {
    eng::Log::Error("games services: cannot replace {}: {}; the board change lasts until the game closes", path_,
                    ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// Creates an empty board for an unknown id, so asking for rows adds a board that ToText will
// write.
std::vector<BoardEntry>& BoardFile::Rows(std::string_view boardId) {
  auto it = boards_.find(boardId);
  if (it == boards_.end()) it = boards_.emplace(std::string(boardId), std::vector<BoardEntry>{}).first;
  return it->second;
}

// A player's best score counts. An equal or lower score leaves the row in place and at most
// updates the name; a higher one removes the old row and inserts the new entry by rank.
bool BoardFile::Submit(std::string_view boardId, const BoardEntry& entry) {
  std::vector<BoardEntry>& rows = Rows(boardId);
  auto it = std::find_if(rows.begin(), rows.end(), [&](const BoardEntry& e) { return e.playerId == entry.playerId; });
  if (it != rows.end()) {
    if (entry.score <= it->score) {
      if (it->playerName == entry.playerName) return false;
      it->playerName = entry.playerName;
      return true;
    }
    rows.erase(it);
  }
  // After every row with a score at least as good: a tie keeps whoever reached it first on top.
  auto at = std::find_if(rows.begin(), rows.end(), [&](const BoardEntry& e) { return e.score < entry.score; });
  // With scores 90, 70, 70, 50, a new 70 goes in just before the 50. When no row is lower, or the
  // board is empty, this appends at the end.
  rows.insert(at, entry);
  return true;
}

}  // namespace sdk
