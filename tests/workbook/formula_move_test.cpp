// Formula references moved as deleting rows moves them, on a sheet whose
// header is row 1 and whose data rows 2..11 lose rows 3, 4 and 8: rows 5,
// 6, 7 become 3, 4, 5 and rows 9 and on move up by three.

#include <gtest/gtest.h>

#include <string>

#include "table/workbook/formula_move.h"
#include "table/workbook/row_map.h"

namespace sorvane::workbook {
namespace {

// Labels 0..9 are sheet rows 2..11 (0-based 1..10); labels 1, 2, 6 go.
RowMap sample_rows() { return RowMap(0, 10, {0, 3, 4, 5, 7, 8, 9}); }

TEST(RowMapTest, RowsMoveUpAndRangesShrink) {
  const RowMap rows = sample_rows();
  EXPECT_EQ(rows.row(0), 0u);
  EXPECT_EQ(rows.row(1), 1u);
  EXPECT_FALSE(rows.row(2).has_value());
  EXPECT_EQ(rows.row(4), 2u);
  EXPECT_EQ(rows.row(11), 8u);  // below the table: up by all three
  EXPECT_EQ(rows.position(2), 2u);
  EXPECT_EQ(rows.range(2, 3), std::nullopt);
  EXPECT_EQ(rows.range(1, 10), (std::pair<std::uint32_t, std::uint32_t>{1, 7}));
  EXPECT_EQ(rows.first_kept(2), 4u);
}

struct Case {
  const char* formula;
  const char* moved;
};

TEST(FormulaMoveTest, ReferencesMoveAsDeletedRowsMoveThem) {
  const RowMap rows = sample_rows();
  FormulaSheets sheets{&rows, "売上", true, {"集計"}};
  const Case cases[] = {
      {"C5*D5", "C3*D3"},                          // relative, below removed rows
      {"$C$5+C$2", "$C$3+C$2"},                    // absolute rows move too
      {"SUM(F2:F11)", "SUM(F2:F8)"},               // a range shrinks
      {"SUM(F3:F4)", "SUM(#REF!)"},                // a range wholly removed
      {"C3", "#REF!"},                             // a removed cell
      {"売上!A5+'売上'!B5", "売上!A3+'売上'!B3"},  // qualified, quoted
      {"集計!A1*2", "#REF!*2"},                    // a dropped sheet
      {"Other!A5", "Other!A5"},                    // another sheet stays
      {"\"C5\"&C5", "\"C5\"&C3"},                  // strings pass
      {"A:A", "A:A"},                              // whole columns
      {"SUM(5:6)", "SUM(3:4)"},                    // whole rows
      {"LOG10(C5)", "LOG10(C3)"},                  // a function that looks like a cell
      {"Table1[[#This Row],[Amount]]*2", "Table1[[#This Row],[Amount]]*2"},
      {"[1]売上!A5", "[1]売上!A5"},  // another workbook
      {"#REF!+1", "#REF!+1"},
      {"1.5E+3+C5", "1.5E+3+C3"},
  };
  for (const Case& c : cases) {
    std::string out;
    move_formula(c.formula, sheets, {}, nullptr, out);
    EXPECT_EQ(out, c.moved) << c.formula;
  }
}

TEST(FormulaMoveTest, SharedFormulaCellsAreShiftedFirst) {
  const RowMap rows = sample_rows();
  const FormulaSheets sheets{&rows, "Sheet1", true, {}};
  std::string out;
  move_formula("C2*$D$2", sheets, {4, 1}, nullptr, out);  // the cell four rows down, one right
  EXPECT_EQ(out, "D4*$D$2");
}

TEST(FormulaMoveTest, CachedValueHoldsOnlyForCellsLeftOnItsOwnRow) {
  const RowMap rows = sample_rows();
  const FormulaSheets sheets{&rows, "Sheet1", true, {}};
  const std::vector<std::uint32_t> none;
  const FormulaCell f5{4, 5, &none};
  std::string out;
  EXPECT_TRUE(move_formula("C5*D5", sheets, {}, &f5, out).value_still_right);
  EXPECT_FALSE(move_formula("SUM(C2:C5)", sheets, {}, &f5, out).value_still_right);
  EXPECT_FALSE(move_formula("C4", sheets, {}, &f5, out).value_still_right);
  EXPECT_FALSE(move_formula("ROW(C5)", sheets, {}, &f5, out).value_still_right);
  EXPECT_FALSE(move_formula("G5", sheets, {}, &f5, out).value_still_right);
  const std::vector<std::uint32_t> c_recalculated{2};
  const FormulaCell after_c{4, 5, &c_recalculated};
  EXPECT_FALSE(move_formula("C5*D5", sheets, {}, &after_c, out).value_still_right);
}

TEST(FormulaMoveTest, AcrossSheetsIsRefused) {
  const RowMap rows = sample_rows();
  const FormulaSheets sheets{&rows, "Sheet1", true, {}};
  std::string out;
  EXPECT_THROW(move_formula("SUM(Sheet1:Sheet3!A1)", sheets, {}, nullptr, out), FormulaUnsupported);
}

TEST(FormulaMoveTest, RangeListsAndPositions) {
  const RowMap rows = sample_rows();
  std::string out;
  EXPECT_TRUE(move_ranges("B2:B11 D3 E5", rows, out));
  EXPECT_EQ(out, "B2:B8 E3");
  out.clear();
  EXPECT_FALSE(move_ranges("A3:A4", rows, out));
  EXPECT_EQ(move_cell_position("A3", rows), "A3");
  EXPECT_EQ(move_cell_position("$B$12", rows), "$B$9");
}

}  // namespace
}  // namespace sorvane::workbook
