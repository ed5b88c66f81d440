#pragma once
// The date kinds of a workbook's cell styles: a cell's style index (its "s"
// attribute) picks an entry of cellXfs, whose number format says whether
// the cell's number is a date, a time or neither.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "table/number_format/format_kind.h"
#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

struct CellStyle {
  FormatKind kind = FormatKind::Number;
  std::uint32_t format_id = 0;  // numFmtId: built-in below 164, else one of `codes`
};

struct CellStyles {
  std::vector<CellStyle> styles;                             // by style index
  std::vector<std::pair<std::uint32_t, std::string>> codes;  // the workbook's numFmt definitions
};

// The number format of every cell style and the workbook's format codes.
CellStyles read_cell_styles(ZipArchive& archive, const std::string& part);

}  // namespace sorvane::workbook
