#pragma once
// The smaller parts of a package that a filtered copy changes, each
// rewritten from its parser events into a new text: the workbook part, its
// relationships and the content types (sheets that go), and the parts that
// name the filtered sheet's rows (tables, comments and their drawing,
// drawings, charts, pivot caches).

#include <set>
#include <string>

#include "table/workbook/formula_move.h"
#include "table/workbook/row_map.h"
#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

struct WorkbookChanges {
  bool keep_other_sheets = false;
  std::string filtered_relationship_id;  // the filtered sheet's
  std::size_t filtered_index = 0;        // its place among the sheets
  const FormulaSheets* names = nullptr;  // how defined names move
};

// Other sheets (unless kept), pivot caches without their tables and
// references to dropped sheets go; recalculation on load is asked for.
std::string rewrite_workbook_part(ZipArchive& archive, const std::string& part, const WorkbookChanges& changes);

// A relationships part without the relationships of `dropped_ids`.
std::string rewrite_relationships(ZipArchive& archive, const std::string& part,
                                  const std::set<std::string>& dropped_ids);

// [Content_Types].xml without the overrides of parts no longer in the
// package (`gone` holds lowercased part names).
std::string rewrite_content_types(ZipArchive& archive, const std::set<std::string>& gone);

// A table part's range and AutoFilter, and its column formulas.
std::string rewrite_table_part(ZipArchive& archive, const std::string& part, const RowMap& rows,
                               const FormulaSheets& formulas);

// Comments (legacy and threaded) on removed rows go, the others move.
std::string rewrite_comments(ZipArchive& archive, const std::string& part, const RowMap& rows);

// The legacy drawing of comments: each note's shape goes with its row or
// moves with it.
std::string rewrite_vml_drawing(ZipArchive& archive, const std::string& part, const RowMap& rows);

// Pictures, shapes and charts anchored to cells: an anchor wholly inside
// removed rows goes, one below them moves up.
std::string rewrite_drawing(ZipArchive& archive, const std::string& part, const RowMap& rows);

// The references of a chart's series and titles.
std::string rewrite_chart(ZipArchive& archive, const std::string& part, const FormulaSheets& formulas);

// A pivot cache refreshes when the workbook opens; its source range moves
// when it lies on the filtered sheet.
std::string rewrite_pivot_cache(ZipArchive& archive, const std::string& part, const RowMap& rows,
                                const std::string& filtered_sheet);

}  // namespace sorvane::workbook
