// Header, row and column rules shared by both workbook readers.

#include <gtest/gtest.h>

#include "common/errors.h"
#include "support/throws.h"
#include "table/workbook/sheet_table_builder.h"
#include "workbook_test_support.h"

namespace sorvane::workbook {
namespace {

using test::Cells;
using test::cells_of;
using test::labels_of;
using test::NA;

TEST(CellReference, LettersAndRowNumber) {
  EXPECT_EQ(cell_reference(0, 0), "A1");
  EXPECT_EQ(cell_reference(6, 2), "C7");
  EXPECT_EQ(cell_reference(0, 25), "Z1");
  EXPECT_EQ(cell_reference(0, 26), "AA1");
  EXPECT_EQ(cell_reference(0, 701), "ZZ1");
  EXPECT_EQ(cell_reference(1048575, 16383), "XFD1048576");
}

TEST(SheetTableBuilder, TableStartingAtB3KeepsItsLabels) {
  SheetTableBuilder sheet;
  sheet.add_text(2, 1, "name");
  sheet.add_text(2, 2, "count");
  sheet.add_text(3, 1, "a");
  sheet.add_floating(3, 2, 1);
  sheet.add_text(4, 1, "b");
  const Table t = std::move(sheet).build();
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"name", "count"}));
  EXPECT_EQ(cells_of(t), (Cells{{"a", "1"}, {"b", NA}}));
  EXPECT_EQ(t.row_label(1), 1);
}

TEST(SheetTableBuilder, BlankRowsBetweenAreKeptTrailingOnesDropped) {
  SheetTableBuilder sheet;
  sheet.add_text(0, 0, "x");
  sheet.add_integer(1, 0, 1);
  sheet.add_integer(4, 0, 4);  // rows 2 and 3 blank
  sheet.add_text(9, 0, "");    // an empty text is missing: rows 5.. are trailing blanks
  const Table t = std::move(sheet).build();
  EXPECT_EQ(cells_of(t), (Cells{{"1"}, {NA}, {NA}, {"4"}}));
}

TEST(SheetTableBuilder, WidthIsEveryColumnThatHoldsACellAnywhere) {
  SheetTableBuilder sheet;
  sheet.add_text(0, 2, "c");
  sheet.add_text(0, 4, "e");  // D has no label: the empty text
  sheet.add_text(1, 1, "left of the header");
  sheet.add_text(2, 6, "right of the header");
  const Table t = std::move(sheet).build();
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"", "c", "", "e", "", ""}));
  EXPECT_EQ(cells_of(t),
            (Cells{{"left of the header", NA, NA, NA, NA, NA}, {NA, NA, NA, NA, NA, "right of the header"}}));
}

TEST(SheetTableBuilder, LabelsKeepTheirTypes) {
  SheetTableBuilder sheet;
  sheet.add_floating(0, 0, 2024);
  sheet.add_date(0, 1, Date{days_from_civil(2024, 4, 1)});
  sheet.add_boolean(0, 2, true);
  sheet.add_text_at(0, 3, 0, 0);  // empty: no label
  const Table t = std::move(sheet).build();
  ASSERT_EQ(t.column_count(), 3u);
  EXPECT_EQ(t.column_labels()[0], Value(2024.0));
  EXPECT_EQ(t.column_labels()[1], Value(Date{days_from_civil(2024, 4, 1)}));
  EXPECT_EQ(t.column_labels()[2], Value(true));
  EXPECT_EQ(t.row_count(), 0u);
}

TEST(SheetTableBuilder, TextsAtOffsetsOfTheStoreNeedNoCopy) {
  SheetTableBuilder sheet("alphabeta");
  sheet.add_text_at(0, 0, 0, 5);
  sheet.add_text_at(1, 0, 5, 4);
  sheet.add_text_at(2, 0, 0, 5);
  const Table t = std::move(sheet).build();
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(cells_of(t), (Cells{{"beta"}, {"alpha"}}));
}

TEST(SheetTableBuilder, SheetWithoutCellsIsAnEmptyTable) {
  const Table t = SheetTableBuilder().build();
  EXPECT_EQ(t.column_count(), 0u);
  EXPECT_EQ(t.row_count(), 0u);
}

TEST(SheetTableBuilder, CellsOutOfOrderFail) {
  SheetTableBuilder sheet;
  sheet.add_text(1, 1, "a");
  EXPECT_THROW(sheet.add_text(1, 1, "again"), RuntimeFailure);
  EXPECT_THROW(sheet.add_text(1, 0, "left"), RuntimeFailure);
  EXPECT_THROW(sheet.add_text(0, 5, "row above"), RuntimeFailure);
  EXPECT_THROW(sheet.add_text(1048576, 0, "past the last row"), RuntimeFailure);
  EXPECT_THROW(sheet.add_text(2, 16384, "past XFD"), RuntimeFailure);
}

TEST(SheetTableBuilder, SparseCornersCannotBlowUpTheTable) {
  // A header across all 16,384 columns and one cell in the last row would
  // make 17 billion cells; it fails instead.
  SheetTableBuilder sheet;
  sheet.add_text(0, 0, "a");
  sheet.add_text(0, 16383, "z");
  ASSERT_THROW_MESSAGE(sheet.add_text(1048575, 0, "far"), RuntimeFailure,
                       ::testing::HasSubstr("1,048,575 行 × 16,384 列"));
  // A long narrow sparse table is fine.
  SheetTableBuilder narrow;
  narrow.add_text(0, 0, "a");
  narrow.add_text(0, 9, "j");
  narrow.add_text(1048575, 9, "bottom");
  const Table t = std::move(narrow).build();
  EXPECT_EQ(t.row_count(), 1048575u);
  EXPECT_EQ(text_form(t.cell(9, 1048574)), "bottom");
}

}  // namespace
}  // namespace sorvane::workbook
