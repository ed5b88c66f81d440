// Which number formats are dates or times, and what serial numbers become.

#include <gtest/gtest.h>

#include "table/workbook/serial_cells.h"
#include "workbook_test_support.h"

namespace sorvane::workbook {
namespace {

TEST(NumberFormats, FormatCodes) {
  const struct {
    const char* code;
    FormatKind kind;
  } cases[] = {
      {"General", FormatKind::Number},
      {"0.00", FormatKind::Number},
      {"#,##0;[Red]-#,##0", FormatKind::Number},
      {"0.00E+00", FormatKind::Number},
      {"@", FormatKind::Number},
      {"\"day\" 0", FormatKind::Number},                // quoted text holds no tokens
      {"0\\d", FormatKind::Number},                     // nor an escaped character
      {"[Blue]0;[Red]0", FormatKind::Number},           // nor a colour
      {"[$-411]0", FormatKind::Number},                 // nor a locale
      {"_(* #,##0_);_(* (#,##0)", FormatKind::Number},  // nor widths and fills
      {"yyyy-mm-dd", FormatKind::Date},
      {"d-mmm-yy", FormatKind::Date},
      {"mmm yyyy", FormatKind::Date},
      {"yyyy\"年\"m\"月\"d\"日\"", FormatKind::Date},
      {"yyyy年m月d日", FormatKind::Date},
      {"[$-411]ggge\"年\"m\"月\"d\"日\"", FormatKind::Date},
      {"[DBNum1][$-411]yyyy/m/d", FormatKind::Date},
      {"yyyy/m/d h:mm", FormatKind::DateTime},
      {"m/d/yyyy h:mm:ss AM/PM", FormatKind::DateTime},
      {"h:mm", FormatKind::Time},   // m after h is the minute
      {"mm:ss", FormatKind::Time},  // m before s is the minute
      {"h:mm AM/PM", FormatKind::Time},
      {"hh:mm:ss.000", FormatKind::Time},
      {"h\"時\"mm\"分\"", FormatKind::Time},
      {"[h]:mm:ss", FormatKind::Duration},
      {"[mm]:ss", FormatKind::Duration},
      {"[ss]", FormatKind::Duration},
      {"0;yyyy-mm-dd", FormatKind::Number},  // only the first section decides
  };
  for (const auto& c : cases) EXPECT_EQ(format_code_kind(c.code), c.kind) << c.code;
}

TEST(NumberFormats, BuiltinIds) {
  for (unsigned id : {14u, 15u, 16u, 17u, 27u, 31u, 34u, 35u, 36u, 50u, 58u})
    EXPECT_EQ(builtin_format_kind(id), FormatKind::Date) << id;
  for (unsigned id : {18u, 19u, 20u, 21u, 32u, 33u, 45u, 47u})
    EXPECT_EQ(builtin_format_kind(id), FormatKind::Time) << id;
  EXPECT_EQ(builtin_format_kind(22), FormatKind::DateTime);
  EXPECT_EQ(builtin_format_kind(46), FormatKind::Duration);
  for (unsigned id : {0u, 1u, 2u, 10u, 13u, 23u, 37u, 44u, 48u, 49u, 59u, 164u})
    EXPECT_EQ(builtin_format_kind(id), FormatKind::Number) << id;
}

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
