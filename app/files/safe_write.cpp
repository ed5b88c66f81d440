#include "files/safe_write.h"

#include "common/utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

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

#ifdef _WIN32
int open_for_sync(const fs::path& path) { return ::_wopen(path.c_str(), _O_RDWR | _O_BINARY); }
int sync_file(int fd) { return ::_commit(fd); }
int close_file(int fd) { return ::_close(fd); }
#else
int open_for_sync(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
int sync_file(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }
#endif

}  // namespace

File FileOps::create_new(const fs::path& path) {
  // "x": fail when the file exists (C11), so no other file is ever taken over.
  return File(path, "wbx");
}

void FileOps::write(std::FILE* file, std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    throw std::system_error(errno, std::generic_category(), "write");
}

void FileOps::close(File& file) { file.close(); }

void FileOps::sync(const fs::path& path) {
  const int fd = open_for_sync(path);
  if (fd < 0) throw errno_error(path);
  const int synced = sync_file(fd);
  const int sync_error = errno;
  close_file(fd);
  if (synced != 0) throw std::system_error(sync_error, std::generic_category(), utf8_path(path));
}

void FileOps::replace(const fs::path& from, const fs::path& to) {
  fs::rename(from, to);  // replaces `to` in one step, on Windows too
#ifndef _WIN32
  // Makes the new name durable. The file is already in place, so a failure
  // here does not turn the save into a failure.
  const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
#endif
}

void FileOps::remove(const fs::path& path) noexcept {
  std::error_code ec;
  fs::remove(path, ec);
}

void write_file_safely(const fs::path& requested, FileOps& ops, const std::function<void(TempFile&)>& body,
                       JobProgress* progress) {
  const fs::path target = resolve_target(requested);
  try {
    std::error_code ec;
    // Caught before the write: renaming over a folder would fail only at the end.
    if (fs::is_directory(target, ec)) throw std::system_error(std::make_error_code(std::errc::is_a_directory));

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::mt19937_64 rng(std::random_device{}());
    fs::path temp_path;
    File file;
    for (int attempt = 0; !file; ++attempt) {
      temp_path = random_temp_name(folder, rng);
      try {
        file = ops.create_new(temp_path);
      } catch (const std::system_error& e) {
        if (e.code() != std::errc::file_exists || attempt == 15) throw;
      }
    }

    try {
      {
        TempFile temp(ops, std::move(file), temp_path);
        body(temp);
        temp.close();
      }
      ops.sync(temp_path);
      keep_permissions(target, temp_path);
      if (progress) progress->pass_point_of_no_return();
      ops.replace(temp_path, target);
    } catch (...) {
      ops.remove(temp_path);  // after the handle is gone: Windows keeps open files
      throw;
    }
  } catch (const std::system_error& e) {
    throw std::system_error(e.code(), utf8_path(requested));
  }
}

}  // namespace sorvane
