// Formulas and range lists moved as deleting rows moves them. The first
// two bytes choose the rows removed (a bit each of sixteen data rows under
// a header row) and whether unqualified references are into the filtered
// sheet; the rest is the formula, also read as a range list and a cell.
// Only FormulaUnsupported (a reference across sheets) may be thrown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/workbook/formula_move.h"
#include "table/workbook/row_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane::workbook;
  if (size < 2) return 0;
  const unsigned removed = data[0] | (data[1] & 0x7F) << 8;
  std::vector<std::uint32_t> kept;
  for (std::uint32_t label = 0; label < 16; ++label)
    if (!(removed >> label & 1)) kept.push_back(label);
  const RowMap rows(2, 16, kept);
  const FormulaSheets sheets{&rows, "Sheet1", (data[1] & 0x80) != 0, {"Dropped"}};
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string out;
  const std::vector<std::uint32_t> recalculated = {1};
  const FormulaCell cell{5, 3, &recalculated};
  try {
    (void)move_formula(text, sheets, {}, &cell, out);
    out.clear();
    (void)move_formula(text, sheets, {-3, 2}, nullptr, out);
  } catch (const FormulaUnsupported&) {
  }
  out.clear();
  (void)move_ranges(text, rows, out);
  (void)move_cell_position(text, rows);
  (void)first_row(text);
  return 0;
}
