#include "files/text_file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>


#include "text/decode.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

std::system_error errno_error(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::system_error(errno, std::generic_category(), std::string(name.begin(), name.end()));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t kParallelMinBytes = std::size_t{8} << 20;

// Cut points for working on the bytes in parallel: 0, one point near each
// equal share moved on by `align` to where a part may start, and the end.
template <typename Align>
std::vector<std::size_t> cut(std::string_view bytes, Align align) {
  std::vector<std::size_t> cuts{0};
  const unsigned parts = std::max(1u, std::thread::hardware_concurrency());
  if (bytes.size() >= kParallelMinBytes) {
    for (unsigned k = 1; k < parts; ++k) {
      const std::size_t p = align(bytes.size() / parts * k);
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

std::string read_file_bytes(const fs::path& path, std::size_t limit) {
#ifdef _WIN32
  std::unique_ptr<std::FILE, FileCloser> file(::_wfopen(path.c_str(), L"rb"));
#else
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
  if (!file) throw errno_error(path);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // One read of the size the file has now, then on in blocks in case it
  // grew (through a small buffer, so a large text is never reallocated).
  std::string out(ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)), '\0');
  const std::size_t want = out.size();
  out.resize(std::fread(out.data(), 1, want, file.get()));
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

const std::string& TextFileBytes::bytes() {
  if (!bytes_) bytes_ = read_file_bytes(path_);
  return *bytes_;
}

std::size_t TextFileBytes::validate(const std::string& encoding) {
  if (validated_as_ == encoding) return text_begin_;
  const std::string_view all = bytes();
  const std::vector<std::size_t> cuts = cut(all, [all](std::size_t p) {
    // Never inside a character: skip at most three continuation bytes.
    for (std::size_t end = std::min(all.size(), p + 3); p < end && (all[p] & 0xC0) == 0x80;) ++p;
    return p;
  });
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
  validated_as_.reset();
  const std::string_view all = bytes();
  // A line feed is never part of a multi-byte character in these encodings.
  const bool splits_at_line_feeds = encoding == "cp932" || encoding == "shift_jis" || encoding == "euc-jp";
  const std::vector<std::size_t> cuts =
      splits_at_line_feeds ? cut(all, [all](std::size_t p) {
        const std::size_t lf = all.find('\n', p);
        return lf == std::string_view::npos ? all.size() : lf + 1;
      })
                           : std::vector<std::size_t>{0, all.size()};
  if (cuts.size() == 2) {
    std::string text = sorvane::decode(all, encoding);
    bytes_.reset();
    return text;
  }
  std::vector<std::string> parts(cuts.size() - 1);
  const bool failed = run_parts(cuts, [&](std::size_t k) {
    parts[k] = sorvane::decode(all.substr(cuts[k], cuts[k + 1] - cuts[k]), encoding);
  });
  if (failed) {
    parts.clear();
    std::string text = sorvane::decode(all, encoding);  // names the first fault as one pass would
    bytes_.reset();
    return text;
  }
  bytes_.reset();
  std::size_t size = 0;
  for (const std::string& part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string& part : parts) {
    text += part;
    part = std::string();
  }
  return text;
}

std::string TextFileBytes::take() {
  std::string out = std::move(*bytes_);
  bytes_.reset();
  validated_as_.reset();
  return out;
}

}  // namespace sorvane
