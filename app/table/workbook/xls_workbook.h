#pragma once
// The parts of a legacy .xls workbook's stream that the reader needs: the
// workbook globals (code page, date system, cell formats, shared strings,
// the sheets in order) and the first worksheet's cells.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/number_format/format_kind.h"
#include "table/table.h"
#include "table/workbook/biff_strings.h"

namespace sorvane::workbook {

struct TextSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct XlsGlobals {
  bool biff8 = true;       // else BIFF5 (Excel 5.0/95)
  CodePageText code_page;  // BIFF5 strings
  bool date1904 = false;
  std::vector<FormatKind> xf_kinds;                                 // by XF index
  std::vector<std::uint16_t> xf_formats;                            // the number format id of each XF
  std::vector<std::pair<std::uint32_t, std::string>> format_codes;  // the FORMAT records, in order
  std::string text;                                                 // shared strings, then the sheet's own texts
  std::vector<TextSpan> shared_strings;
  struct Sheet {
    std::uint32_t offset;  // of its BOF record in the stream
    std::uint8_t type;     // 0 worksheet (or dialog sheet), 1 macro sheet, 2 chart, 6 module
    std::string name;      // empty when unreadable
  };
  std::vector<Sheet> sheets;  // in workbook order
};

// Reads the globals substream at the start of a workbook stream. Fails with
// the encrypted-workbook message for a FILEPASS record.
XlsGlobals read_globals(std::string_view stream);

// Reads `sheet`; nullopt when it turns out not to be a worksheet (a chart,
// macro or dialog sheet). Moves globals.text into the Table. Each record
// read takes its size from `budget`: sheets of a damaged file may overlap,
// and reading them all must stay linear.
std::optional<Table> read_worksheet(std::string_view stream, const XlsGlobals::Sheet& sheet, XlsGlobals& globals,
                                    std::uint64_t& budget);

}  // namespace sorvane::workbook
