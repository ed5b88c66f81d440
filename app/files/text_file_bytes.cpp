#include "files/text_file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "common/file.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "files/file_text_store.h"
#include "text/decode.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kParallelMinBytes = std::size_t{8} << 20;

// Cut points for checking UTF-8 in parallel: 0, a point near each equal
// share (moved past continuation bytes, so never inside a character), and
// the end.
std::vector<std::size_t> utf8_cuts(std::string_view bytes) {
  std::vector<std::size_t> cuts{0};
  const unsigned parts = std::max(1u, std::thread::hardware_concurrency());
  if (bytes.size() >= kParallelMinBytes) {
    for (unsigned k = 1; k < parts; ++k) {
      std::size_t p = bytes.size() / parts * k;
      for (std::size_t end = std::min(bytes.size(), p + 3); p < end && (bytes[p] & 0xC0) == 0x80;) ++p;
      if (p > cuts.back() && p < bytes.size()) cuts.push_back(p);
    }
  }
  cuts.push_back(bytes.size());
  return cuts;
}

// Runs work(k) for each part between the cuts, the first on this thread.
// Returns whether any part failed; the caller then works on the whole in one
// pass, which fails (or not) exactly as a single pass does.
template <typename Work>
bool run_parts(const std::vector<std::size_t>& cuts, Work work) {
  std::atomic<bool> failed{false};
  auto guarded = [&](std::size_t k) {
    try {
      work(k);
    } catch (...) {
      failed = true;
    }
  };
  std::vector<std::jthread> threads;
  for (std::size_t k = 2; k < cuts.size(); ++k) threads.emplace_back(guarded, k - 1);
  guarded(0);
  threads.clear();
  return failed;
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
  const bool failed = run_parts(cuts, [&](std::size_t k) {
    begins[k] = validate_in_place(all.substr(cuts[k], cuts[k + 1] - cuts[k]), k == 0 ? encoding : "utf-8");
  });
  // One pass over the whole names the first fault and stops there.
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
