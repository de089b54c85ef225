#pragma once
// The whole of a file as bytes (empty when it cannot be read), for tests that check what the game wrote.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace testsupport
