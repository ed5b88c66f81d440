// What serial numbers become in each kind of number format.

#include <gtest/gtest.h>

#include "table/workbook/serial_cells.h"
#include "workbook_test_support.h"

namespace sorvane::workbook {
namespace {

// What one serial becomes, as the text form and kind of a one-cell table.
std::pair<std::string, CellKind> place(double serial, FormatKind kind, bool date1904 = false) {
  SheetTableBuilder sheet;
  sheet.add_text(0, 0, "label");
  add_serial(sheet, 1, 0, serial, kind, date1904);
  const Table t = std::move(sheet).build();
  return {text_form(t.cell(0, 0)), t.cell(0, 0).kind()};
}

TEST(NumberFormats, SerialsInThe1900System) {
  using P = std::pair<std::string, CellKind>;
  EXPECT_EQ(place(45292, FormatKind::Date), P("2024-01-01", CellKind::Date));
  EXPECT_EQ(place(45292.5, FormatKind::Date), P("2024-01-01 12:00:00", CellKind::DateTime));  // time kept
  EXPECT_EQ(place(45292, FormatKind::DateTime), P("2024-01-01 00:00:00", CellKind::DateTime));
  EXPECT_EQ(place(45292.999999, FormatKind::DateTime), P("2024-01-02 00:00:00", CellKind::DateTime));
  EXPECT_EQ(place(1, FormatKind::Date), P("1900-01-01", CellKind::Date));
  EXPECT_EQ(place(59, FormatKind::Date), P("1900-02-28", CellKind::Date));
  EXPECT_EQ(place(61, FormatKind::Date), P("1900-03-01", CellKind::Date));  // 60 is Excel's 1900-02-29
  EXPECT_EQ(place(2958465, FormatKind::Date), P("9999-12-31", CellKind::Date));
  EXPECT_EQ(place(2958466, FormatKind::Date), P("2958466", CellKind::Floating));  // past the calendar
  EXPECT_EQ(place(-1, FormatKind::Date), P("-1", CellKind::Floating));
  EXPECT_EQ(place(45292.25, FormatKind::Number), P("45292.25", CellKind::Floating));
  EXPECT_EQ(place(3, FormatKind::Number), P("3", CellKind::Floating));
}

TEST(NumberFormats, TimesAndDurations) {
  using P = std::pair<std::string, CellKind>;
  EXPECT_EQ(place(0.5, FormatKind::Time), P("12:00:00", CellKind::TimeOfDay));
  EXPECT_EQ(place(0.0, FormatKind::Time), P("00:00:00", CellKind::TimeOfDay));
  EXPECT_EQ(place(13.0 / 24 + 45.0 / 1440 + 30.0 / 86400, FormatKind::Time), P("13:45:30", CellKind::TimeOfDay));
  EXPECT_EQ(place(0.999999, FormatKind::Time), P("00:00:00", CellKind::TimeOfDay));  // rounds to midnight
  // A time format over a whole date-time shows the time of a day that exists.
  EXPECT_EQ(place(45292.75, FormatKind::Time), P("2024-01-01 18:00:00", CellKind::DateTime));
  EXPECT_EQ(place(1.5, FormatKind::Duration), P("36:00:00", CellKind::Duration));
  EXPECT_EQ(place(27.5 / 24, FormatKind::Duration), P("27:30:00", CellKind::Duration));
  EXPECT_EQ(place(0.25, FormatKind::Duration, true), P("06:00:00", CellKind::Duration));
  EXPECT_EQ(place(-0.25, FormatKind::Duration), P("-0.25", CellKind::Floating));  // Excel shows no negative time
}

TEST(NumberFormats, SerialsInThe1904System) {
  using P = std::pair<std::string, CellKind>;
  EXPECT_EQ(place(0, FormatKind::Date, true), P("1904-01-01", CellKind::Date));
  EXPECT_EQ(place(43830, FormatKind::Date, true), P("2024-01-01", CellKind::Date));
  EXPECT_EQ(place(1.25, FormatKind::DateTime, true), P("1904-01-02 06:00:00", CellKind::DateTime));
}

}  // namespace
}  // namespace sorvane::workbook
