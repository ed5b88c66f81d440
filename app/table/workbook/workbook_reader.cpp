#include "table/workbook/workbook_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "table/workbook/readers.h"

namespace sorvane {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr open_file(const std::filesystem::path& path) {
#ifdef _WIN32
  std::FILE* f = _wfopen(path.c_str(), L"rb");
#else
  std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
  if (!f) throw std::system_error(errno, std::generic_category(), utf8_path(path));
  return FilePtr(f);
}

constexpr unsigned char kZipMagic[] = {'P', 'K', 3, 4};
constexpr unsigned char kEmptyZipMagic[] = {'P', 'K', 5, 6};
constexpr unsigned char kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

}  // namespace

WorkbookReaderMissing::WorkbookReaderMissing(std::string component, std::string install_command)
    : RuntimeFailure("このビルドには " + component + " が含まれていません"),
      component_(std::move(component)),
      install_command_(std::move(install_command)) {}

Table read_workbook(const std::filesystem::path& path, JobProgress* progress) {
  FilePtr file = open_file(path);
  unsigned char magic[8] = {};
  const std::size_t n = std::fread(magic, 1, sizeof magic, file.get());
  if (n < sizeof magic && std::ferror(file.get())) throw std::system_error(errno, std::generic_category(), utf8_path(path));
  if (n >= 4 && (std::memcmp(magic, kZipMagic, 4) == 0 || std::memcmp(magic, kEmptyZipMagic, 4) == 0)) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return workbook::read_xlsx(file.release(), ec ? 0 : size, progress);
  }
  if (n == sizeof magic && std::memcmp(magic, kCompoundFileMagic, sizeof magic) == 0) {
    file.reset();
    // The .xls reader reads the sheet in one call; a cancel is seen after it.
    Table table = workbook::read_xls(path);
    throw_if_cancelled(progress);
    return table;
  }
  if (n == 0) throw RuntimeFailure("ファイルが空です");
  throw RuntimeFailure("Excelのブックではありません（.xlsx・.xlsm のZIP形式でも、.xls の形式でもありません）");
}

namespace workbook {

bool is_encrypted_package(const std::filesystem::path& path) {
  // A directory entry's name in UTF-16LE; reading in overlapping chunks
  // finds it wherever the compound file keeps its directory.
  static constexpr char16_t kName[] = u"EncryptedPackage";
  std::string pattern;
  for (char16_t c : std::u16string_view(kName)) {
    pattern.push_back(static_cast<char>(c & 0xFF));
    pattern.push_back(static_cast<char>(c >> 8));
  }
  FilePtr file = open_file(path);
  std::string buffer(std::size_t{1} << 16, '\0');
  std::size_t kept = 0;
  while (true) {
    const std::size_t n = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file.get());
    if (n == 0) return false;
    const std::string_view window(buffer.data(), kept + n);
    if (window.find(pattern) != std::string_view::npos) return true;
    kept = std::min(window.size(), pattern.size() - 1);
    std::memmove(buffer.data(), window.data() + window.size() - kept, kept);
  }
}

void fail_encrypted() {
  throw RuntimeFailure("パスワードで保護されたブックは読み込めません。Excelで保護を解除して保存し直してください");
}

}  // namespace workbook
}  // namespace sorvane
