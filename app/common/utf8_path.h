#pragma once
// A path as UTF-8 text, on every system: for messages and for libraries that
// take UTF-8 file names. (path::string() converts through the ANSI code page
// on Windows.)

#include <filesystem>
#include <string>

namespace sorvane {

inline std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace sorvane
