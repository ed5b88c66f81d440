#pragma once
// How one column of a table shows its values in their number formats, for
// the value lists and sorvane-cli's groups.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table/number_format/parsed_format.h"
#include "table/table.h"

namespace sorvane {

// How one column of a table shows its values: each kind's number format
// (Table::shown_format), and where the column keeps one per cell
// (Table::cell_formats) each cell's own, parsed once. Values without a
// format, and every value of a text table, show their text form.
class ColumnTexts {
 public:
  ColumnTexts() = default;
  ColumnTexts(const Table& table, std::size_t column);

  // True when some value of the column may be shown otherwise than in its
  // text form.
  bool has_formats() const { return !formats_.empty() || !cell_formats_.empty(); }
  // The value as the column shows it: in the format of the cell with row
  // label `row` (the first cell of its group) where the column keeps one per
  // cell, else in the format of the column's cells of its kind.
  std::string shown_text(const Value& value, std::optional<RowLabel> row = std::nullopt) const;

 private:
  struct CellFormatText {
    std::shared_ptr<const ParsedNumberFormat> parsed;  // null: the text form
    bool numbers_only = false;
  };
  // The format the cell at `row` keeps for `kind`; null where it keeps none.
  const CellFormatText* cell_format(CellKind kind, RowLabel row) const;

  std::vector<std::pair<CellKind, std::shared_ptr<const ParsedNumberFormat>>> formats_;
  std::vector<CellFormatText> cell_formats_;
  Table table_;  // read for the cells' format indexes
  std::size_t column_ = 0;
};

}  // namespace sorvane
