// The local board file: any content loads as boards or is set aside; boards it loads save and load back
// to the same rows.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/Quiet.h"
#include "sdk/BoardFile.h"

namespace fs = std::filesystem;

static std::string Read(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static const fs::path dir = fs::temp_directory_path() / ("leapling-fuzz-board-" + std::to_string(getpid()));
  static const bool made = fs::create_directories(dir);
  (void)made;
  const std::string path = (dir / "board.json").string();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  sdk::BoardFile board;
  const auto result = board.Load(path);
  if (result == sdk::BoardFile::LoadResult::Loaded) {
    if (!board.Save()) std::abort();
    const std::string first = Read(path);
    sdk::BoardFile again;
    if (again.Load(path) != sdk::BoardFile::LoadResult::Loaded) std::abort();
    if (!again.Save() || Read(path) != first) std::abort();
  }
  // A damaged file is moved aside each time: empty the folder so it does not fill up.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  return 0;
}
