#pragma once
// Writing a file so that a failure loses nothing: the new content goes to a
// temporary file in the target's folder, is flushed to disk and only then
// renamed over the target. On any failure the temporary file is removed and
// a file that was at the target stays as it was.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include "common/file.h"
#include "common/job_progress.h"

namespace sorvane {

// The operating-system calls of a safe write, one virtual each so that a
// test can make any one of them fail. Each throws std::system_error.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates a file that must not exist yet, open for writing.
  virtual File create_new(const std::filesystem::path& path);
  virtual void write(std::FILE* file, std::string_view bytes);
  // Closes the file, reporting a failure to write out what it still held.
  virtual void close(File& file);
  // Flushes the file's content to the disk.
  virtual void sync(const std::filesystem::path& path);
  // Renames `from` over `to`, replacing it in one step.
  virtual void replace(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual void remove(const std::filesystem::path& path) noexcept;
};

// The temporary file a body writes: through write(), or by its path after
// close() (a library that opens files itself).
class TempFile {
 public:
  TempFile(FileOps& ops, File file, std::filesystem::path path)
      : ops_(ops), file_(std::move(file)), path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }
  // Our handle, for a writer that goes through ops itself; null once closed.
  std::FILE* stream() const { return file_.get(); }
  void write(std::string_view bytes) { ops_.write(file_.get(), bytes); }
  // Closes our handle; a second call does nothing.
  void close() {
    if (file_) ops_.close(file_);
  }

 private:
  FileOps& ops_;
  File file_;  // still open here only after a failure; the file is then removed
  std::filesystem::path path_;
};

// A new temporary file in `folder` under a random name (set in `path`),
// open for writing, created through ops.create_new: never a file that was
// there before.
File create_temporary_file(FileOps& ops, const std::filesystem::path& folder, std::filesystem::path& path);

// Runs body on a temporary file beside `target` and, when it returns, puts
// the finished file in target's place (through a symbolic link, into the
// file it names). Every std::system_error, the body's included, is rethrown
// naming `target`, so that no message shows the temporary name; other
// failures of the body pass unchanged. With a progress, the rename is the
// point of no return: a cancel that came before it stops the write with
// JobCancelled (the target untouched), a later one is ignored.
void write_file_safely(const std::filesystem::path& target, FileOps& ops, const std::function<void(TempFile&)>& body,
                       JobProgress* progress = nullptr);

}  // namespace sorvane
