#pragma once
// The local games service's boards, kept in one JSON file of their own (board.json in the data folder):
// it stands for the online service, so it is never part of the game's save. Each board is a list of
// players with their best score. Writes go to a temporary file that replaces the old one, so a killed
// process leaves the old board or the new one; a file that is not a board is moved aside and the
// service starts with no boards.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct BoardEntry {
  std::string playerId;
  std::string playerName;
  std::int64_t score = 0;
};

class BoardFile {
 public:
  enum class LoadResult { Fresh, Loaded, Damaged };

  // Reads path (empty: boards in memory only); a missing file is a fresh service (Fresh), a damaged one is moved aside (Damaged).
  LoadResult Load(const std::string& path);
  // Writes every board; false (and a log line) when the file cannot be written.
  bool Save() const;
  // The boards of a board file's text, in place of those held: empty when it is one, else why it is not
  // (and no boards are held). Load reads the file through it.
  std::string FromText(std::string_view text);
  // The file's text for the boards held, as Save writes it.
  std::string ToText() const;

  bool Has(std::string_view boardId) const { return boards_.find(boardId) != boards_.end(); }
  // The rows of a board, best score first (equal scores keep the order they reached it); made empty on
  // first use.
  std::vector<BoardEntry>& Rows(std::string_view boardId);
  // Keeps the better of the stored and the new score; returns whether the board changed.
  bool Submit(std::string_view boardId, const BoardEntry& entry);

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::map<std::string, std::vector<BoardEntry>, std::less<>> boards_;
};

}  // namespace sdk
