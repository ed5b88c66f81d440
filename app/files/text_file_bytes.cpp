#include "files/text_file_bytes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/file.h"
#include "common/job_progress.h"
#include "common/parallel_parts.h"
#include "common/utf8_path.h"
#include "files/file_text_store.h"
#include "text/decode.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kParallelMinBytes = std::size_t{8} << 20;

// Cut points for checking UTF-8 in parallel: 0, the start of the character
// at each equal share (never inside a character of valid text), and the end.
std::vector<std::size_t> utf8_cuts(std::string_view bytes) {
  const std::size_t parts = bytes.size() >= kParallelMinBytes ? available_cores() : 1;
  return cut_points(0, bytes.size(), parts, [&](std::size_t at) { return whole_utf8_prefix(bytes.substr(0, at)); });
}

}  // namespace

std::string read_file_bytes(const fs::path& path, std::size_t limit, JobProgress* progress) {
  const File file(path, "rb");
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // One read of the size the file has now, then on in blocks in case it
  // grew (through a small buffer, so a large text is never reallocated).
  std::string out(ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)), '\0');
  const std::size_t want = out.size();
  std::size_t filled = 0;
  if (progress) {
    // In blocks, so the user sees the bytes come in and can stop.
    constexpr std::size_t kBlock = std::size_t{16} << 20;
    for (std::size_t n = 1; n > 0 && filled < want; filled += n) {
      progress->throw_if_cancelled();
      n = std::fread(out.data() + filled, 1, std::min(kBlock, want - filled), file.get());
      progress->add_count(n);
      progress->add_done(n);
    }
  } else {
    filled = std::fread(out.data(), 1, want, file.get());
  }
  out.resize(filled);
  if (out.size() == want) {
    char block[1 << 16];
    while (out.size() < limit) {
      const std::size_t n = std::min(sizeof block, limit - out.size());
      const std::size_t got = std::fread(block, 1, n, file.get());
      out.append(block, got);
      if (got < n) break;
    }
  }
  if (std::ferror(file.get())) throw errno_error(path);
  return out;
}

std::string_view TextFileBytes::bytes() {
  if (!bytes_) bytes_ = read_file_text(path_, progress_);
  return bytes_->view();
}

std::size_t TextFileBytes::validate(const std::string& encoding) {
  if (validated_as_ == encoding) return text_begin_;
  const std::string_view all = bytes();
  const std::vector<std::size_t> cuts = utf8_cuts(all);
  std::vector<std::size_t> begins(cuts.size() - 1);
  bool failed = false;
  try {
    parallel_parts(begins.size(), [&](std::size_t k) {
      begins[k] = validate_in_place(all.substr(cuts[k], cuts[k + 1] - cuts[k]), k == 0 ? encoding : "utf-8");
    });
  } catch (...) {
    // A part's fault is not the one to report: one pass over the whole
    // names the first fault and stops there, failing (or not) exactly as a
    // single pass does.
    failed = true;
  }
  text_begin_ = failed ? validate_in_place(all, encoding) : begins[0];
  validated_as_ = encoding;
  return text_begin_;
}

std::string TextFileBytes::decode(const std::string& encoding) {
  // One pass: decoding parts in parallel measured no faster here, as
  // joining the parts costs another copy of the text.
  validated_as_.reset();
  std::string text = sorvane::decode(bytes(), encoding, progress_);
  bytes_.reset();
  return text;
}

TextStore TextFileBytes::take() {
  TextStore out = std::move(*bytes_);
  bytes_.reset();
  validated_as_.reset();
  return out;
}

}  // namespace sorvane
