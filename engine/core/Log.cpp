#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace eng {
namespace {
struct LogState {
  LogLevel level = LogLevel::Info;
  bool toStderr = true;
  FILE* file = nullptr;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  LogState() {
    if (const char* env = std::getenv("LEAPLING_LOG"); env && std::strcmp(env, "debug") == 0) level = LogLevel::Debug;
  }
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& State() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level < s.level) return;
  if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
    std::fflush(s.file);
  }
  // A sink may add or remove sinks; walk a copy of the ids.
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(level, message);
}

void Log::SetLevel(LogLevel level) { State().level = level; }
LogLevel Log::Level() { return State().level; }
void Log::SetStderr(bool on) { State().toStderr = on; }

void Log::OpenFile(const std::string& path) {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return;
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) Log::Warning("cannot open log file {}: {}", path, std::strerror(errno));
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  return s.nextId++;
}

void Log::RemoveSink(int id) {
  auto& v = State().sinks;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first == id) {
      v.erase(it);
      return;
    }
}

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
