#include "files/file_text_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "common/file.h"
#include "common/job_progress.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Reads of at most this many bytes: the user sees the bytes come in and can stop.
constexpr std::size_t kBlock = std::size_t{16} << 20;

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const fs::path& path) {
#ifdef _WIN32
    fd_ = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd_ < 0) throw errno_error(path);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() {
#ifdef _WIN32
    ::_close(fd_);
#else
    ::close(fd_);
#endif
  }

  // Up to n bytes into `to`: how many were read, 0 at the end, -1 on failure.
  std::int64_t read(char* to, std::size_t n) {
    n = std::min(n, kBlock);
#ifdef _WIN32
    return ::_read(fd_, to, static_cast<unsigned>(n));
#else
    for (;;) {
      const ssize_t got = ::read(fd_, to, n);
      if (got >= 0 || errno != EINTR) return got;
    }
#endif
  }

 private:
  int fd_ = -1;
};

}  // namespace

TextStore read_file_text(const fs::path& path, JobProgress* progress) {
  ReadOnlyFile file(path);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // One buffer of the size the file has now; should it have grown since,
  // the rest is read on and the whole moves into a string.
  TextStore text = TextStore::uninitialized(ec ? 0 : static_cast<std::size_t>(size));
  const std::size_t want = text.size();
  std::size_t filled = 0;
  while (filled < want) {
    if (progress) progress->throw_if_cancelled();
    const std::int64_t got = file.read(text.data() + filled, want - filled);
    if (got < 0) throw errno_error(path);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (progress) {
      progress->add_count(static_cast<std::uint64_t>(got));
      progress->add_done(static_cast<std::uint64_t>(got));
    }
  }
  text.shrink(filled);
  if (filled < want) return text;
  for (char block[1 << 16];;) {
    const std::int64_t got = file.read(block, sizeof block);
    if (got < 0) throw errno_error(path);
    if (got == 0) break;
    text.append(std::string_view(block, static_cast<std::size_t>(got)));
  }
  return text;
}

}  // namespace sorvane
