#include <sys/types.h>

#include <cerrno>
#include <system_error>

#include "common/file_position.h"

namespace sorvane {

void seek_to(std::FILE* file, std::uint64_t offset) {
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
    throw std::system_error(errno, std::generic_category(), "seek");
}

std::uint64_t position_of(std::FILE* file) {
  const off_t at = ftello(file);
  if (at < 0) throw std::system_error(errno, std::generic_category(), "tell");
  return static_cast<std::uint64_t>(at);
}

}  // namespace sorvane
