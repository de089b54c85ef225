#pragma once
// The persistent key-value store: 32-bit integers and strings under case-sensitive keys, kept in one SQLite
// file. Every write is committed before it returns (WAL, synchronous=NORMAL), so a killed process keeps every
// write that completed. A save that is not ours (garbage, damaged, another program's database) is moved aside
// and replaced by a fresh store, and so is anything at the path that is not a regular file (a folder, a named
// pipe, a dangling link). A save that can be read but not written (read-only file or folder) is read, and the
// session's writes are kept in memory; one that cannot be opened at all (held by another process) leaves the
// session on an in-memory store. Either way Problem() says why, for the player.
// Main thread only.
#include <cstdint>
#include <map>
#include <set>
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

  // How the write-ahead log is kept short. AtLoads: the log is made ready when the store opens and after
  // each Checkpoint() (called at scene loads), so a write during play only appends to it; it is folded into
  // the save file there and nowhere else, unless it grows past kLogFramesLimit without one. Automatic:
  // SQLite's own upkeep, a checkpoint inside whichever write fills 1,000 pages, and the log made afresh
  // by the first write after each (the store as it was, kept for side-by-side measurements).
  enum class LogUpkeep { AtLoads, Automatic };
  static constexpr int kLogFramesLimit = 8000;
  // Checkpoint() leaves a shorter log as it is: folding it in costs two syncs, however little it holds.
  static constexpr int kCheckpointFrames = 256;

  // An in-memory store: nothing outlives the object.
  KeyValueStore();
  // A store kept in the file at path; the folder is created if missing.
  explicit KeyValueStore(const std::string& path, LogUpkeep upkeep = LogUpkeep::AtLoads);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Where the values go. Writable: to the file. ReadOnly: read from the file, every write kept in memory.
  // InMemory: nothing on disk is read or written.
  enum class State { Writable, ReadOnly, InMemory };

  // Reads answer def when the key is absent; a read never creates a key. An integer read takes an integer,
  // a whole real number or integer text that fits 32 bits; any other value (and a number read as text) is
  // logged once with its key and answers def. It stays in the file until the key is written again.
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

  State state() const { return state_; }
  // True when the store keeps nothing on disk (made in memory, or the file could not be opened).
  bool InMemory() const { return state_ == State::InMemory; }
  // Why progress cannot be saved now, in words for the player: why the store is read-only or in memory, or
  // why the last write failed while writes still fail. Empty while every write reaches the disk, and for a
  // store made in memory on purpose.
  const std::string& Problem() const { return problem_; }

  // For a moment when a pause does not show (a scene load): once the log holds kCheckpointFrames pages,
  // folds it into the save file as far as nothing stops it (passive) and makes the log ready for the next
  // writes. Safe to call at any time.
  void Checkpoint();

  // For the end of the session: tries once more to write what failed, and logs an error naming every key
  // whose change is lost. The destructor does it when nobody did.
  void Finish();
  const std::string& Path() const { return path_; }
  // Where an unreadable save found at opening was moved; empty when none was.
  const std::string& AsidePath() const { return asidePath_; }

  // For the kill harness: appends "try KEY VALUE" to the file before each write and "ok KEY VALUE" once it is
  // committed, and syncs the file, so a check after a kill knows every write that had returned. The save
  // itself is written exactly as without it. False (and nothing kept) when the file cannot be opened.
  bool OpenWriteJournal(const std::string& path);

 private:
  enum class OpenResult { Ok, NotOurs, CannotOpen, Busy };
  // Check reads an existing file without changing it or its log; Open makes it the live store; ReadOnly
  // reads a file that cannot be written.
  enum class OpenMode { Check, Open, ReadOnly, Memory };
  // A value whose write failed; it answers reads until a later write gets it to disk.
  struct Pending {
    enum class Kind { Int, String, Deleted } kind = Kind::Deleted;
    int32_t intValue = 0;
    std::string stringValue;
  };

  OpenResult TryOpen(const char* name, OpenMode mode, std::string& why);
  bool CreateSchema(std::string& why);
  bool Prepare(std::string& why);
  // One write that changes no value, so that starting a new log (creating it, or rewinding it after a
  // checkpoint) and syncing its header happen now and not inside the next write of the game.
  void PrepareLog();
  static int OnLogCommit(void* self, sqlite3* db, const char* name, int frames);
  void Close();
  // Moves the save aside with its log and index; those that only our check created are deleted instead.
  bool MoveAside(const bool hadSideFile[2], std::string& aside, std::string& why);
  void OpenInMemory();
  // Gives up on the file: logs why once and keeps the session's values in memory.
  void FailToMemory(std::string_view logWhy, std::string problem);
  void SetProblem(std::string problem);
  // The log text of a failed open step; keeps the reason for the player in lastReason_.
  std::string OpenError(int rc);
  // At exit: opens the file for writing once more, when what is pending may go there.
  bool Reopen();
  // Deletes the log and index files that only this store's reading connections made.
  void DropOurSideFiles();

  // Runs a prepared write (already bound); false (and the statement reset) when it failed.
  bool Step(sqlite3_stmt* stmt);
  bool WriteInt(std::string_view key, int32_t value);
  bool WriteString(std::string_view key, std::string_view value);
  bool WriteDelete(std::string_view key);
  // Applies a write to the pending values and tries to get all of them to disk in one transaction.
  void KeepPending(std::string_view key, Pending value);
  bool FlushPending();
  void ReportWriteFailure(std::string_view what);
  // Logs a stored value that a read cannot take, once per key.
  void ReportBadValue(std::string_view key, std::string_view found, std::string_view wanted) const;
  // A write replaces the value a read could not take: say so, as that value is gone then.
  void NoteReplaced(std::string_view key);
  const Pending* FindPending(std::string_view key) const;
  // Steps the read statement for key; logs a failed read, which then answers the default.
  int StepRead(std::string_view key) const;

  // A journal line for a write of key (Pending: the value; "*" with Deleted: every key).
  void Journal(std::string_view phase, std::string_view key, const Pending& value);
  void JournalCommitted();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  State state_ = State::InMemory;
  LogUpkeep upkeep_ = LogUpkeep::AtLoads;
  int logFrames_ = 0;  // pages in the log after the last commit
  bool keepAll_ = false;  // the file cannot take writes: every write stays pending, without trying the disk
  bool failing_ = false;  // the last write attempt failed; later failures are not logged again
  bool finished_ = false;
  bool retryAtExit_ = false;
  bool hadSideFile_[2] = {true, true};  // the log and index existed before this store opened the save  // the store gave up on the file at opening; Finish may still try it  // Finish has reported the pending values; set back by the next write
  mutable bool readFailing_ = false;
  std::string path_;
  std::string asidePath_;
  std::string lastError_;  // why the last write failed
  std::string lastReason_;  // the same, in words for the player
  std::string problem_;
  mutable std::set<std::string, std::less<>> badKeys_;  // keys whose stored value a read could not take
  std::map<std::string, Pending, std::less<>> pending_;
  int journalFd_ = -1;
  std::string journalLine_;
};

}  // namespace eng
