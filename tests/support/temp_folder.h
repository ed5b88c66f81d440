#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the object goes. Names inside it are UTF-8
// text, so tests name files in any script on every system.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::test {

class TempFolder {
 public:
  TempFolder();
  // The folder inside `parent` instead (which must exist).
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view utf8_name) const;

  // Writes `bytes` as the file `utf8_name` in the folder and returns its path.
  std::filesystem::path write(std::string_view utf8_name, std::string_view bytes) const;

  // Names of the folder's entries as UTF-8, sorted: shows leftover files.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

}  // namespace sorvane::test
