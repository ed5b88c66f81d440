#include <cerrno>
#include <system_error>

#include "common/file_position.h"

namespace sorvane {

void seek_to(std::FILE* file, std::uint64_t offset) {
  if (_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0)
    throw std::system_error(errno, std::generic_category(), "seek");
}

std::uint64_t position_of(std::FILE* file) {
  const __int64 at = _ftelli64(file);
  if (at < 0) throw std::system_error(errno, std::generic_category(), "tell");
  return static_cast<std::uint64_t>(at);
}

}  // namespace sorvane
