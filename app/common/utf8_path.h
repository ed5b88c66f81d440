#pragma once
// A path as UTF-8 text and back, on every system: for messages, for
// libraries that take UTF-8 file names and for names given as UTF-8 text.
// (path::string() and path(std::string) convert through the ANSI code page
// on Windows, which cannot hold most names.)

#include <filesystem>
#include <string>
#include <string_view>

namespace sorvane {

inline std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace sorvane
