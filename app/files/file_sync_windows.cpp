#include "files/file_sync.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <system_error>

#include "common/file.h"
#include "common/utf8_path.h"

namespace sorvane {

void sync_file_to_disk(const std::filesystem::path& path) {
  const int fd = ::_wopen(path.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) throw errno_error(path);
  const int synced = ::_commit(fd);
  const int sync_error = errno;
  ::_close(fd);
  if (synced != 0) throw std::system_error(sync_error, std::generic_category(), utf8_path(path));
}

// Windows has no call to flush a folder's entries; the file system's own
// journal keeps the rename.
void sync_folder_to_disk(const std::filesystem::path&) noexcept {}

}  // namespace sorvane
