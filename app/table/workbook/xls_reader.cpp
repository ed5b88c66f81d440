// The .xls reader, through FreeXL when the build has it.

#include "table/workbook/readers.h"
#include "table/workbook/workbook_reader.h"

#ifdef SORVANE_HAVE_FREEXL

#include <freexl.h>

#include <charconv>
#include <string_view>

#include "common/errors.h"
#include "table/workbook/sheet_table_builder.h"

namespace sorvane::workbook {
namespace {

struct Handle {
  const void* xls = nullptr;
  ~Handle() {
    if (xls) freexl_close(xls);
  }
};

std::string freexl_error_text(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "ファイルが見つかりません";
    case FREEXL_INSUFFICIENT_MEMORY: return "メモリが足りません";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE: return "旧形式（.xls）のブックではありません";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return "ファイルが途中で切れているか、読み込めません";
    case FREEXL_UNSUPPORTED_CHARSET: return "ブックの文字コードに対応していません";
    case FREEXL_CRAFTED_FILE: return "ファイルがひどく壊れています（不正に作られた可能性があります）";
    default: return "ファイルが壊れています";
  }
}

[[noreturn]] void fail(int code) {
  throw RuntimeFailure(freexl_error_text(code) + "（FreeXL のエラー " + std::to_string(code) + "）");
}

void check(int code) {
  if (code != FREEXL_OK) fail(code);
}

template <typename T>
bool parse_part(std::string_view s, std::size_t at, std::size_t n, T& out) {
  if (s.size() < at + n) return false;
  const auto r = std::from_chars(s.data() + at, s.data() + at + n, out);
  return r.ec == std::errc() && r.ptr == s.data() + at + n;
}

// FreeXL gives dates as "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS".
void add_date_text(SheetTableBuilder& sheet, std::uint32_t row, std::uint32_t column, std::string_view text,
                   bool with_time) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const bool ok = parse_part(text, 0, 4, y) && parse_part(text, 5, 2, mo) && parse_part(text, 8, 2, d) &&
                  (!with_time || (parse_part(text, 11, 2, h) && parse_part(text, 14, 2, mi) &&
                                  parse_part(text, 17, 2, s)));
  if (!ok) {
    sheet.add_text(row, column, text);  // keep what FreeXL showed rather than lose it
    return;
  }
  const std::int32_t days = days_from_civil(y, mo, d);
  if (with_time) sheet.add_date_time(row, column, DateTime{std::int64_t{days} * 86400 + h * 3600 + mi * 60 + s});
  else sheet.add_date(row, column, Date{days});
}

}  // namespace

Table read_xls(const std::filesystem::path& path) {
  Handle h;
  const int opened = freexl_open(path.string().c_str(), &h.xls);
  if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND && is_encrypted_package(path)) fail_encrypted();
  if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
    throw RuntimeFailure("ファイルにブックのデータがありません（FreeXL のエラー " + std::to_string(opened) + "）");
  check(opened);

  unsigned int info = 0;
  check(freexl_get_info(h.xls, FREEXL_BIFF_PASSWORD, &info));
  if (info == FREEXL_BIFF_OBFUSCATED) fail_encrypted();
  check(freexl_get_info(h.xls, FREEXL_BIFF_SHEET_COUNT, &info));
  if (info == 0) throw RuntimeFailure("ブックにワークシートがありません");

  check(freexl_select_active_worksheet(h.xls, 0));
  unsigned int rows = 0;
  unsigned short columns = 0;
  check(freexl_worksheet_dimensions(h.xls, &rows, &columns));

  SheetTableBuilder sheet;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      check(freexl_get_cell_value(h.xls, r, c, &v));
      switch (v.type) {
        case FREEXL_CELL_INT: sheet.add_integer(r, c, v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: sheet.add_floating(r, c, v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:  // "HH:MM:SS", as the .xlsx reader gives times of day
          if (v.value.text_value) sheet.add_text(r, c, v.value.text_value);
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
          if (v.value.text_value) add_date_text(sheet, r, c, v.value.text_value, v.type == FREEXL_CELL_DATETIME);
          break;
        default: break;  // FREEXL_CELL_NULL
      }
    }
  }
  return std::move(sheet).build();
}

}  // namespace sorvane::workbook

#else  // no FreeXL in this build

namespace sorvane::workbook {

Table read_xls(const std::filesystem::path& path) {
  if (is_encrypted_package(path)) fail_encrypted();
  throw WorkbookReaderMissing("FreeXL", "sudo apt-get install libfreexl-dev");
}

}  // namespace sorvane::workbook

#endif
