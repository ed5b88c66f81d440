#pragma once
// Tables as plain values, so tests compare whole tables at once.

#include <optional>
#include <string>
#include <vector>

#include "table/table.h"

namespace sorvane::testing {

using Cells = std::vector<std::vector<std::optional<std::string>>>;

inline std::vector<std::string> labels_of(const Table& t) {
  std::vector<std::string> out;
  for (const Value& v : t.column_labels()) out.push_back(text_form(v));
  return out;
}

// Row by row; a missing cell is nullopt, a text cell its text.
inline Cells cells_of(const Table& t) {
  Cells out(t.row_count());
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    for (std::size_t c = 0; c < t.column_count(); ++c) {
      const CellView cell = t.cell(c, r);
      if (cell.is_missing()) out[r].push_back(std::nullopt);
      else out[r].push_back(text_form(cell));
    }
  }
  return out;
}

}  // namespace sorvane::testing
