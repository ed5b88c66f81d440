#pragma once
// Rewrites a worksheet part in one streaming pass (expat in, text out):
// rows of removed table rows are left out, every other row and cell keeps
// its attributes (style ids, heights, hidden, outline levels) with its row
// renumbered; formulas, merged cells, conditional formats, data
// validations, the AutoFilter, hyperlinks, selections and page breaks move
// as deleting the rows moves them; everything else of the sheet (columns,
// views, sheet format, page setup, header and footer, ...) passes as it is.
// Shared formulas are written out cell by cell, since removed rows can
// leave their cells with formulas one shared formula no longer describes.
// A formula's cached value stays only where it is still right.

#include <functional>
#include <string>
#include <string_view>

#include "table/workbook/formula_move.h"
#include "table/workbook/row_map.h"
#include "table/workbook/zip_archive.h"

namespace sorvane {
class JobProgress;
}

namespace sorvane::workbook {

struct SheetRewrite {
  const RowMap* own_rows = nullptr;         // this sheet's rows (all kept on other sheets)
  const FormulaSheets* formulas = nullptr;  // where its formulas' references go
  bool filtered = false;                    // the filtered sheet itself
  JobProgress* progress = nullptr;          // rows written, and cancelling
};

// Hands the rewritten `part` to `out` in pieces of about 64 kB.
using ByteSink = std::function<void(std::string_view)>;
void rewrite_sheet(ZipArchive& archive, const std::string& part, const SheetRewrite& how, const ByteSink& out);

}  // namespace sorvane::workbook
