#pragma once
// A Table read back as plain values, so tests compare whole tables at once:
// the one form every test reads a table back in.

#include <optional>
#include <string>
#include <vector>

#include "table/table.h"

namespace sorvane::test {

// Row by row; a missing cell is nullopt (NA), any other its text form.
using Cells = std::vector<std::vector<std::optional<std::string>>>;
inline constexpr std::nullopt_t NA = std::nullopt;

// The column labels as their text forms.
inline std::vector<std::string> labels_of(const Table& table) {
  std::vector<std::string> out;
  for (const Value& v : table.column_labels()) out.push_back(text_form(v));
  return out;
}

inline Cells cells_of(const Table& table) {
  Cells out(table.row_count());
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
      const CellView cell = table.cell(c, r);
      if (cell.is_missing()) out[r].push_back(std::nullopt);
      else out[r].push_back(text_form(cell));
    }
  }
  return out;
}

// The labels of the rows, in the table's order: which source rows it kept.
inline std::vector<RowLabel> row_labels_of(const Table& table) {
  std::vector<RowLabel> out;
  for (std::size_t i = 0; i < table.row_count(); ++i) out.push_back(table.row_label(i));
  return out;
}

}  // namespace sorvane::test
