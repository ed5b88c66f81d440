#include "files/text_file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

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
  if (validated_as_ != encoding) {
    text_begin_ = validate_in_place(bytes(), encoding);
    validated_as_ = encoding;
  }
  return text_begin_;
}

std::string TextFileBytes::decode(const std::string& encoding) {
  std::string text = sorvane::decode(bytes(), encoding);
  bytes_.reset();
  validated_as_.reset();
  return text;
}

std::string TextFileBytes::take() {
  std::string out = std::move(*bytes_);
  bytes_.reset();
  validated_as_.reset();
  return out;
}

}  // namespace sorvane
