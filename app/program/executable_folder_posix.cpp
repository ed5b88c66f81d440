#include "program/executable_folder.h"

#include <system_error>

namespace sorvane {

// Linux names the running executable in /proc; where the link is missing,
// the working directory is taken.
std::filesystem::path executable_folder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::current_path(ec);
}

}  // namespace sorvane
