#include "support/temp_folder.h"

#include <algorithm>
#include <random>
#include <system_error>

#include "common/utf8_path.h"
#include "support/bytes.h"

namespace sorvane::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path()) {}

TempFolder::TempFolder(const fs::path& parent) {
  // Test programs run side by side: a folder that already exists belongs to
  // another one, so a name is taken only when this call creates it.
  std::random_device random;
  do {
    path_ = parent / ("sorvane-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  } while (!fs::create_directory(path_));
}

TempFolder::~TempFolder() {
  // A test may have made the folder read-only; removing needs it writable.
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

fs::path TempFolder::operator/(std::string_view utf8_name) const { return path_ / path_from_utf8(utf8_name); }

fs::path TempFolder::write(std::string_view utf8_name, std::string_view bytes) const {
  const fs::path path = *this / utf8_name;
  write_bytes(path, bytes);
  return path;
}

std::vector<std::string> TempFolder::entries() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_))
    names.push_back(utf8_path(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sorvane::test
