#include <cstring>
#include <string>

#include "common/file.h"

namespace sorvane {

// Through the wide name: the narrow one goes through the ANSI code page.
std::FILE* File::open(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::strlen(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

}  // namespace sorvane
