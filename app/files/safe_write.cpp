#include "files/safe_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

std::system_error last_os_error(const fs::path& path) {
  return std::system_error(errno, std::system_category(), path.string());
}

// A symbolic link is written through, as opening it for writing would: the
// file it names is replaced and the link stays.
fs::path resolve_target(const fs::path& target) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) return resolved;
  }
  return target;
}

fs::path random_temp_name(const fs::path& folder, std::mt19937_64& rng) {
  char name[64];
  std::snprintf(name, sizeof name, ".sorvane-save-%012llx.tmp",
                static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
  return folder / name;
}

// Keeps the mode of a file that is being replaced; a failure here costs
// nothing but the mode, so it does not fail the save.
void keep_permissions(const fs::path& target, const fs::path& temp) {
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  if (!ec && fs::exists(st)) fs::permissions(temp, st.permissions(), ec);
}

}  // namespace

int FileOps::create_new(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw last_os_error(path);
  return fd;
}

void FileOps::write(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::system_category(), "write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void FileOps::close(int fd) {
  // The descriptor is released even when close fails, so it is never retried.
  if (::close(fd) != 0 && errno != EINTR) throw std::system_error(errno, std::system_category(), "close");
}

void FileOps::sync(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw last_os_error(path);
  const int synced = ::fsync(fd);
  const int sync_error = errno;
  ::close(fd);
  if (synced != 0) throw std::system_error(sync_error, std::system_category(), path.string());
}

void FileOps::replace(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw last_os_error(to);
  // Makes the new name durable. The file is already in place, so a failure
  // here does not turn the save into a failure.
  const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void FileOps::remove(const fs::path& path) noexcept { ::unlink(path.c_str()); }

void write_file_safely(const fs::path& requested, FileOps& ops, const std::function<void(TempFile&)>& body) {
  const fs::path target = resolve_target(requested);
  try {
    std::error_code ec;
    // Caught before the write: renaming over a folder would fail only at the end.
    if (fs::is_directory(target, ec)) throw std::system_error(std::make_error_code(std::errc::is_a_directory));

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::mt19937_64 rng(std::random_device{}());
    fs::path temp_path;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
      temp_path = random_temp_name(folder, rng);
      try {
        fd = ops.create_new(temp_path);
      } catch (const std::system_error& e) {
        if (e.code() != std::errc::file_exists || attempt == 15) throw;
      }
    }

    TempFile temp(ops, fd, temp_path);
    bool open = true;
    try {
      body(temp);
      open = false;
      ops.close(fd);
      ops.sync(temp_path);
      keep_permissions(target, temp_path);
      ops.replace(temp_path, target);
    } catch (...) {
      if (open) ::close(fd);
      ops.remove(temp_path);
      throw;
    }
  } catch (const std::system_error& e) {
    throw std::system_error(e.code(), requested.string());
  }
}

}  // namespace sorvane
