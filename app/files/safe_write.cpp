#include "files/safe_write.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "common/utf8_path.h"
#include "files/file_sync.h"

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

void FileOps::sync(const fs::path& path) { sync_file_to_disk(path); }

void FileOps::replace(const fs::path& from, const fs::path& to) {
  fs::rename(from, to);  // replaces `to` in one step, on Windows too
  sync_folder_to_disk(to.has_parent_path() ? to.parent_path() : fs::path("."));
}

void FileOps::remove(const fs::path& path) noexcept {
  std::error_code ec;
  fs::remove(path, ec);
}

File create_temporary_file(FileOps& ops, const fs::path& folder, fs::path& path) {
  std::mt19937_64 rng(std::random_device{}());
  for (int attempt = 0;; ++attempt) {
    path = random_temp_name(folder, rng);
    try {
      return ops.create_new(path);
    } catch (const std::system_error& e) {
      if (e.code() != std::errc::file_exists || attempt == 15) throw;
    }
  }
}

void write_file_safely(const fs::path& requested, FileOps& ops, const std::function<void(TempFile&)>& body,
                       JobProgress* progress) {
  const fs::path target = resolve_target(requested);
  try {
    std::error_code ec;
    // Caught before the write: renaming over a folder would fail only at the end.
    if (fs::is_directory(target, ec)) throw std::system_error(std::make_error_code(std::errc::is_a_directory));

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temp_path;
    File file = create_temporary_file(ops, folder, temp_path);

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
