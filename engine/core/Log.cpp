#include "engine/core/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace eng {
namespace {

// The file rotates at about 1 MB and keeps one older file (leapling.1.log).
constexpr std::size_t kFileBytes = 1 << 20;
constexpr std::size_t kOlderFiles = 1;

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}
LogLevel FromSpd(spdlog::level::level_enum l) {
  switch (l) {
    case spdlog::level::trace:
    case spdlog::level::debug: return LogLevel::Debug;
    case spdlog::level::info: return LogLevel::Info;
    case spdlog::level::warn: return LogLevel::Warning;
    default: return LogLevel::Error;
  }
}
std::string_view LevelName(spdlog::level::level_enum l) {
  switch (l) {
    case spdlog::level::trace:
    case spdlog::level::debug: return "debug";
    case spdlog::level::info: return "info";
    case spdlog::level::warn: return "warning";
    default: return "error";
  }
}

// "[level] message\n", the same bytes on standard error and in the file. Appends to the sink's own
// stack buffer, so a line of normal length costs no heap allocation.
class LineFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    const std::string_view name = LevelName(msg.level);
    dest.push_back('[');
    dest.append(name.data(), name.data() + name.size());
    dest.push_back(']');
    dest.push_back(' ');
    dest.append(msg.payload.begin(), msg.payload.end());
    dest.push_back('\n');
  }
  std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }
};

// The log file slot: the logger's sink list never changes after start-up (spdlog does not guard it), so
// opening and closing the file swaps what this sink holds, under its own lock.
class FileSlot final : public spdlog::sinks::sink {
 public:
  void Open(std::unique_ptr<spdlog::sinks::rotating_file_sink_st> file) {
    std::lock_guard lock(mutex_);
    if (file) file->set_formatter(std::make_unique<LineFormatter>());
    file_ = std::move(file);
  }
  void log(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(mutex_);
    if (file_) file_->log(msg);
  }
  void flush() override {
    std::lock_guard lock(mutex_);
    if (file_) file_->flush();
  }
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  std::mutex mutex_;
  std::unique_ptr<spdlog::sinks::rotating_file_sink_st> file_;
};

// The sinks added with AddSink. A walk reads a snapshot of the list (taking it costs a reference count,
// not an allocation), so a sink that adds a sink or removes itself never changes the list under the walk;
// a sink removed during a walk is skipped from then on. The lock is recursive because a sink may log.
class CallbackSinks final : public spdlog::sinks::sink {
 public:
  struct Entry {
    int id;
    Log::Sink fn;
    std::atomic<bool> removed{false};
    Entry(int i, Log::Sink f) : id(i), fn(std::move(f)) {}
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  int Add(Log::Sink fn) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>(*list_);
    next->push_back(std::make_shared<Entry>(nextId_, std::move(fn)));
    list_ = std::move(next);
    return nextId_++;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>();
    next->reserve(list_->size());
    for (const auto& e : *list_) {
      if (e->id == id)
        e->removed = true;
      else
        next->push_back(e);
    }
    list_ = std::move(next);
  }
  void log(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(mutex_);
    if (list_->empty()) return;
    const std::shared_ptr<const List> walk = list_;
    const LogLevel level = FromSpd(msg.level);
    const std::string_view text(msg.payload.data(), msg.payload.size());
    for (const auto& e : *walk)
      if (!e->removed) e->fn(level, text);
  }
  void flush() override {}
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  std::recursive_mutex mutex_;
  std::shared_ptr<const List> list_ = std::make_shared<List>();
  int nextId_ = 1;
};

struct LogState {
  std::atomic<LogLevel> level{LogLevel::Info};
  std::shared_ptr<spdlog::sinks::stderr_sink_mt> err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  std::shared_ptr<FileSlot> file = std::make_shared<FileSlot>();
  std::shared_ptr<CallbackSinks> callbacks = std::make_shared<CallbackSinks>();
  std::shared_ptr<spdlog::logger> logger;

  LogState() {
    err->set_formatter(std::make_unique<LineFormatter>());
    // Not registered with spdlog's registry: the engine owns its one logger.
    logger = std::make_shared<spdlog::logger>("leapling", spdlog::sinks_init_list{err, file, callbacks});
    logger->flush_on(spdlog::level::warn);
    // A log that cannot write (disk full) says so once on standard error instead of once a second.
    logger->set_error_handler([](const std::string& what) {
      static std::atomic<bool> told{false};
      if (!told.exchange(true)) std::fprintf(stderr, "[error] the log cannot write: %s\n", what.c_str());
    });
    if (const char* env = std::getenv("LEAPLING_LOG"); env && std::strcmp(env, "debug") == 0) level = LogLevel::Debug;
    logger->set_level(ToSpd(level));
  }
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

namespace {
// One buffer per nesting depth on each thread: a sink that logs formats its line while the outer line is
// still being delivered. Deeper nesting formats into a string of its own.
constexpr int kReusedDepths = 4;
thread_local fmt::memory_buffer t_lines[kReusedDepths];
thread_local int t_depth = 0;
struct DepthScope {
  DepthScope() { ++t_depth; }
  ~DepthScope() { --t_depth; }
};
}  // namespace

void Log::WriteFormatted(LogLevel level, fmt::string_view f, fmt::format_args args) {
  if (t_depth >= kReusedDepths) {
    Write(level, fmt::vformat(f, args));
    return;
  }
  fmt::memory_buffer& line = t_lines[t_depth];
  DepthScope scope;
  line.clear();
  fmt::vformat_to(fmt::appender(line), f, args);
  Write(level, std::string_view(line.data(), line.size()));
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level < s.level.load(std::memory_order_relaxed)) return;
  s.logger->log(ToSpd(level), spdlog::string_view_t(message.data(), message.size()));
}

void Log::SetLevel(LogLevel level) {
  LogState& s = State();
  s.level = level;
  s.logger->set_level(ToSpd(level));
}
LogLevel Log::Level() { return State().level.load(std::memory_order_relaxed); }
void Log::SetStderr(bool on) { State().err->set_level(on ? spdlog::level::trace : spdlog::level::off); }

void Log::OpenFile(const std::string& path) {
  LogState& s = State();
  s.file->Open(nullptr);
  if (path.empty()) return;
  // Opened once by hand first: spdlog's exception text does not carry the system's reason.
  FILE* probe = std::fopen(path.c_str(), "a");
  if (!probe) {
    Log::Warning("cannot open log file {}: {}", path, std::strerror(errno));
    return;
  }
  std::fclose(probe);
  try {
    s.file->Open(std::make_unique<spdlog::sinks::rotating_file_sink_st>(path, kFileBytes, kOlderFiles));
  } catch (const std::exception& e) {
    Log::Warning("cannot open log file {}: {}", path, e.what());
  }
}

int Log::AddSink(Sink sink) { return State().callbacks->Add(std::move(sink)); }
void Log::RemoveSink(int id) { State().callbacks->Remove(id); }

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }
bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace eng
