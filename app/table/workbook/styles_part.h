#pragma once
// The date kinds of a workbook's cell styles: a cell's style index (its "s"
// attribute) picks an entry of cellXfs, whose number format says whether
// the cell's number is a date, a time or neither.

#include <string>
#include <vector>

#include "table/workbook/number_formats.h"
#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

// The format kind of every cell style, by style index.
std::vector<FormatKind> read_cell_style_kinds(ZipArchive& archive, const std::string& part);

}  // namespace sorvane::workbook
