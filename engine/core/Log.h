#pragma once
// The engine's log, over spdlog: levels, standard error, a rotating file in the data folder, and sinks
// tests can read. Text is UTF-8 and passes through byte for byte. Nothing is ever written to standard
// output. Thread-safe; a line of normal length is formatted into a reused buffer and allocates nothing.
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Off is only a level to set: it drops every line.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view message);

  template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Debug, f, std::forward<A>(a)...); }
  template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Info, f, std::forward<A>(a)...); }
  template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Warning, f, std::forward<A>(a)...); }
  template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Error, f, std::forward<A>(a)...); }

  // Lines below this level are dropped everywhere (default Info; LEAPLING_LOG=debug lowers it).
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // Opens (appends to) the log file, which rotates at about 1 MB into one older file (NAME.1.log); an
  // empty path closes it. Only warnings and errors flush it at once.
  static void OpenFile(const std::string& path);
  static void SetStderr(bool on);
  // Adds a sink that receives every line at or above the level; returns an id for RemoveSink. A sink may
  // log, add sinks or remove any sink (itself included) while it runs; a sink added during a line gets
  // the next line, a sink removed during a line gets no more.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

 private:
  template <class... A> static void Emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    if (level < Level()) return;
    WriteFormatted(level, f, fmt::make_format_args(a...));
  }
  static void WriteFormatted(LogLevel level, fmt::string_view f, fmt::format_args args);
};

// Records every line while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace eng
