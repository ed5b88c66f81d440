#pragma once
// Moves the references of a formula as deleting worksheet rows moves them:
// references into the filtered sheet are renumbered, a reference to a
// removed cell becomes #REF!, a range loses its removed rows (and becomes
// #REF! when none is left). References into sheets that are no longer in
// the workbook become #REF! as well. Strings, quoted sheet names, structured
// references and array constants pass unchanged.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/workbook/row_map.h"

namespace sorvane::workbook {

// A formula this mover cannot move safely (a reference across several sheets).
class FormulaUnsupported : public std::exception {
 public:
  const char* what() const noexcept override { return "formula"; }
};

struct FormulaSheets {
  const RowMap* rows = nullptr;      // where the filtered sheet's rows go
  std::string moved_sheet;           // the filtered sheet's name
  bool bare_is_moved = false;        // unqualified references are into the filtered sheet
  std::vector<std::string> dropped;  // sheets no longer in the workbook
};

// Added to the relative parts of every reference before it is moved: the
// formula of a shared formula's other cell, a conditional format's formula
// for a new first cell.
struct FormulaShift {
  std::int64_t rows = 0;
  std::int64_t columns = 0;
};

// Where the formula stands, for telling whether its cached value still
// holds: a formula on row `row` that reads only cells left of it on its own
// row, none of them with a dropped value, computes what it did before.
struct FormulaCell {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  const std::vector<std::uint32_t>* recalculated_columns = nullptr;  // on this row
};

struct MovedFormula {
  bool refers_to_dropped_sheet = false;
  bool refers_to_moved_sheet = false;
  bool value_still_right = false;  // only with a FormulaCell
};

// Appends the moved formula to `out`.
MovedFormula move_formula(std::string_view formula, const FormulaSheets& sheets, FormulaShift shift,
                          const FormulaCell* cell, std::string& out);

// Whether two sheet names name one sheet (names ignore ASCII case).
bool same_sheet_name(std::string_view a, std::string_view b);

// A list of ranges ("A1:B5 D7 C:C") with each one's rows moved; ranges left
// without rows are left out. False when none is left.
bool move_ranges(std::string_view list, const RowMap& rows, std::string& out);

// "B7" → the cell that takes B7's place ("B5" when two rows above go);
// anything else unchanged.
std::string move_cell_position(std::string_view cell, const RowMap& rows);

// The first row of the first range of a list, if it names one.
std::optional<std::uint32_t> first_row(std::string_view list);

}  // namespace sorvane::workbook
