#pragma once
// Writing a file so that a failure loses nothing: the new content goes to a
// temporary file in the target's folder, is flushed to disk and only then
// renamed over the target. On any failure the temporary file is removed and
// a file that was at the target stays as it was.

#include <filesystem>
#include <functional>
#include <string_view>

namespace sorvane {

// The operating-system calls of a safe write, one virtual each so that a
// test can make any one of them fail. Each throws std::system_error.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates a file that must not exist yet, open for writing.
  virtual int create_new(const std::filesystem::path& path);
  virtual void write(int fd, std::string_view bytes);
  virtual void close(int fd);
  // Flushes the file's content to the disk.
  virtual void sync(const std::filesystem::path& path);
  // Renames `from` over `to`, replacing it in one step.
  virtual void replace(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual void remove(const std::filesystem::path& path) noexcept;
};

// The temporary file a body writes: through write(), or by its path (a
// library that opens files itself).
class TempFile {
 public:
  TempFile(FileOps& ops, int fd, std::filesystem::path path) : ops_(ops), fd_(fd), path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  void write(std::string_view bytes) { ops_.write(fd_, bytes); }

 private:
  FileOps& ops_;
  int fd_;
  std::filesystem::path path_;
};

// Runs body on a temporary file beside `target` and, when it returns, puts
// the finished file in target's place (through a symbolic link, into the
// file it names). Every std::system_error, the body's included, is rethrown
// naming `target`, so that no message shows the temporary name; other
// failures of the body pass unchanged.
void write_file_safely(const std::filesystem::path& target, FileOps& ops,
                       const std::function<void(TempFile&)>& body);

}  // namespace sorvane
