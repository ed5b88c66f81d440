#pragma once
// An open C stream that closes itself: the one way the program opens a file
// by name (our readers and libzip take a std::FILE*). Opened from a path on
// every system; on Windows through the wide name, as the narrow one goes
// through the ANSI code page, which cannot hold most names.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "common/utf8_path.h"

namespace sorvane {

// The failure of the last C library call on `path` (errno), naming the path.
inline std::system_error errno_error(const std::filesystem::path& path) {
  return std::system_error(errno, std::generic_category(), utf8_path(path));
}

class File {
 public:
  File() noexcept = default;
  // Takes ownership of an open stream, or of none.
  explicit File(std::FILE* stream) noexcept : stream_(stream) {}
  // Opens with an fopen mode ("rb", "wbx"); fails with errno_error(path).
  File(const std::filesystem::path& path, const char* mode) : stream_(open(path, mode)) {
    if (stream_ == nullptr) throw errno_error(path);
  }
  File(File&& other) noexcept : stream_(other.release()) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      discard();
      stream_ = other.release();
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Closes without a word: where written content matters, call close().
  ~File() { discard(); }

  std::FILE* get() const noexcept { return stream_; }
  explicit operator bool() const noexcept { return stream_ != nullptr; }
  // Hands the stream to a new owner (a library that closes it itself).
  std::FILE* release() noexcept { return std::exchange(stream_, nullptr); }

  // Closes the stream, failing when what it still held could not be
  // written out; the stream is gone either way, and a second call does
  // nothing.
  void close() {
    std::FILE* stream = release();
    if (stream != nullptr && std::fclose(stream) != 0) throw std::system_error(errno, std::generic_category(), "close");
  }

 private:
  // Each system's call in its own file (file_open_*.cpp).
  static std::FILE* open(const std::filesystem::path& path, const char* mode);

  void discard() noexcept {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
  }

  std::FILE* stream_ = nullptr;
};

}  // namespace sorvane
