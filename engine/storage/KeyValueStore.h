#pragma once
// The persistent key-value store: 32-bit integers and strings under case-sensitive keys, kept in one SQLite
// file. Every write is committed before it returns (WAL, synchronous=NORMAL), so a killed process keeps every
// write that completed. A save that is not ours (garbage, damaged, another program's database) is moved aside
// and replaced by a fresh store; a save that cannot be opened at all leaves the session on an in-memory store.
// Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
 public:
  struct Entry {
    std::string key;
    bool isInt = false;
    int32_t intValue = 0;
    std::string stringValue;
  };

  // An in-memory store: nothing outlives the object.
  KeyValueStore();
  // A store kept in the file at path; the folder is created if missing.
  explicit KeyValueStore(const std::string& path);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Reads answer def when the key is absent or holds the other kind; a read never creates a key.
  int32_t GetInt(std::string_view key, int32_t def) const;
  std::string GetString(std::string_view key, std::string_view def) const;
  std::string GetString(std::string_view key) const { return GetString(key, {}); }
  bool HasKey(std::string_view key) const;

  // Writes replace the key's value whatever kind it held.
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key with its kind and value, in byte order of the keys.
  std::vector<Entry> Entries() const;

  // True when the store keeps nothing on disk (made in memory, or the file could not be opened).
  bool InMemory() const { return inMemory_; }
  const std::string& Path() const { return path_; }
  // Where an unreadable save found at opening was moved; empty when none was.
  const std::string& AsidePath() const { return asidePath_; }

 private:
  enum class OpenResult { Ok, NotOurs, CannotOpen };
  // Check reads an existing file without changing it or its log; Open makes it the live store.
  enum class OpenMode { Check, Open, Memory };
  // A value whose write failed; it answers reads until a later write gets it to disk.
  struct Pending {
    enum class Kind { Int, String, Deleted } kind = Kind::Deleted;
    int32_t intValue = 0;
    std::string stringValue;
  };

  OpenResult TryOpen(const char* name, OpenMode mode, std::string& why);
  bool CreateSchema(std::string& why);
  bool Prepare(std::string& why);
  void Close();
  // Moves the save aside with its log and index; those that only our check created are deleted instead.
  bool MoveAside(const bool hadSideFile[2], std::string& aside, std::string& why);
  void OpenInMemory();

  // Runs a prepared write (already bound); false (and the statement reset) when it failed.
  bool Step(sqlite3_stmt* stmt);
  bool WriteInt(std::string_view key, int32_t value);
  bool WriteString(std::string_view key, std::string_view value);
  bool WriteDelete(std::string_view key);
  // Applies a write to the pending values and tries to get all of them to disk in one transaction.
  void KeepPending(std::string_view key, Pending value);
  bool FlushPending();
  void ReportWriteFailure(std::string_view what);
  const Pending* FindPending(std::string_view key) const;
  // Steps the read statement for key; logs a failed read, which then answers the default.
  int StepRead(std::string_view key) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool inMemory_ = true;
  bool failing_ = false;  // the last write attempt failed; later failures are not logged again
  mutable bool readFailing_ = false;
  std::string path_;
  std::string asidePath_;
  std::string lastError_;  // why the last write failed
  std::map<std::string, Pending, std::less<>> pending_;
};

}  // namespace eng
