#pragma once
// Workbook writer (libxlsxwriter): one worksheet named like the table's
// sheet (Sheet1 for a text table or a name Excel refuses), a header row of
// the column labels, typed cells (numbers, text, booleans; dates, times of
// day and durations as numbers with a date or time format, so sums and
// formulas work on them) in the number formats the table's columns keep,
// else the writer's own, missing cells left empty; every number in the
// shortest text that reads back as it, up to 17 digits, as Excel writes
// numbers (0.30000000000000004 stays that). Texts holding "_xHHHH_"
// are escaped so that they read back as written. Rows stream out in the
// library's constant-memory mode.
//
// Fails with RuntimeFailure carrying a Japanese sentence when the table does
// not fit a worksheet (1,048,576 rows with the header, 16,384 columns,
// 32,767 characters a cell), or with the library's or the OS's text when the
// file cannot be written. A failed write may leave a partial file at `path`.

#include <filesystem>

#include "table/table.h"

namespace sorvane {

class JobProgress;

enum class WorkbookFormat {
  Xlsx,  // plain workbook
  Xlsm,  // macro-enabled workbook (without macros): what Excel expects of an .xlsm name
};

// With a progress, counts the rows written and stops with JobCancelled once
// it asks to (the partial file is then left for the caller to remove).
void write_xlsx(const Table& table, const std::filesystem::path& path, WorkbookFormat format,
                JobProgress* progress = nullptr);

}  // namespace sorvane
