#include "files/file_text_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "common/file.h"
#include "common/job_progress.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Reads of at most this many bytes: the user sees the bytes come in and can stop.
constexpr std::size_t kBlock = std::size_t{16} << 20;

// Up to n bytes into `to` (at most one block): how many were read, 0 at the end.
std::size_t read_block(const File& file, char* to, std::size_t n, const fs::path& path) {
  const std::size_t got = std::fread(to, 1, std::min(n, kBlock), file.get());
  if (got == 0 && std::ferror(file.get())) throw errno_error(path);
  return got;
}

}  // namespace

TextStore read_file_text(const fs::path& path, JobProgress* progress) {
  const File file(path, "rb");
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // One buffer of the size the file has now; should it have grown since,
  // the rest is read on and the whole moves into a string.
  TextStore text = TextStore::uninitialized(ec ? 0 : static_cast<std::size_t>(size));
  const std::size_t want = text.size();
  std::size_t filled = 0;
  while (filled < want) {
    if (progress) progress->throw_if_cancelled();
    const std::size_t got = read_block(file, text.data() + filled, want - filled, path);
    if (got == 0) break;
    filled += got;
    if (progress) {
      progress->add_count(static_cast<std::uint64_t>(got));
      progress->add_done(static_cast<std::uint64_t>(got));
    }
  }
  text.shrink(filled);
  if (filled < want) return text;
  for (char block[1 << 16];;) {
    const std::size_t got = read_block(file, block, sizeof block, path);
    if (got == 0) break;
    text.append(std::string_view(block, got));
  }
  return text;
}

}  // namespace sorvane
