#include "table/workbook/workbook_reader.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/file.h"
#include "common/job_progress.h"
#include "table/table_messages.h"
#include "table/workbook/readers.h"

namespace sorvane {
namespace {

// The whole file, `head` being what was read of it already. A legacy
// workbook is read whole: its container may put any part anywhere.
std::string read_rest(std::FILE* file, std::string_view head, const std::filesystem::path& path) {
  std::string bytes(head);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, got);
  if (std::ferror(file)) throw errno_error(path);
  return bytes;
}

constexpr unsigned char kZipMagic[] = {'P', 'K', 3, 4};
constexpr unsigned char kEmptyZipMagic[] = {'P', 'K', 5, 6};
constexpr unsigned char kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Excel 2.x, 3.0 and 4.0 wrote a workbook as a bare BIFF stream, no compound
// file around it: it starts with the BOF record of its version (0x0009,
// 0x0209, 0x0409), whose body is 4 to 16 bytes. The BIFF version, or 0.
unsigned bare_biff_version(const unsigned char* magic, std::size_t n) {
  if (n < 4 || magic[0] != 0x09) return 0;
  const unsigned length = static_cast<unsigned>(magic[2]) | static_cast<unsigned>(magic[3]) << 8;
  if (length < 4 || length > 16) return 0;
  switch (magic[1]) {
    case 0x00: return 2;
    case 0x02: return 3;
    case 0x04: return 4;
    default: return 0;
  }
}

}  // namespace

WorkbookReaderMissing::WorkbookReaderMissing(std::string component)
    : RuntimeFailure(table_messages::workbook_reader_missing(component)), component_(std::move(component)) {}

Table read_workbook(const std::filesystem::path& path, JobProgress* progress) {
  File file(path, "rb");
  unsigned char magic[8] = {};
  const std::size_t n = std::fread(magic, 1, sizeof magic, file.get());
  if (n < sizeof magic && std::ferror(file.get())) throw errno_error(path);
  if (n >= 4 && (std::memcmp(magic, kZipMagic, 4) == 0 || std::memcmp(magic, kEmptyZipMagic, 4) == 0)) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return workbook::read_xlsx(std::move(file), ec ? 0 : size, progress);
  }
  if (n == sizeof magic && std::memcmp(magic, kCompoundFileMagic, sizeof magic) == 0) {
    // The .xls reader reads the sheet in one call; a cancel is seen after it.
    Table table = workbook::read_xls(read_rest(file.get(), std::string_view(reinterpret_cast<char*>(magic), n), path));
    throw_if_cancelled(progress);
    return table;
  }
  if (const unsigned version = bare_biff_version(magic, n))
    throw RuntimeFailure(table_messages::old_excel_version(version));
  if (n == 0) throw RuntimeFailure(table_messages::empty_workbook_file());
  throw RuntimeFailure(table_messages::not_a_workbook());
}

namespace workbook {

void fail_encrypted() { throw RuntimeFailure(table_messages::encrypted_workbook()); }

}  // namespace workbook
}  // namespace sorvane
