// The kinds of number format codes and of the built-in ids, all read by the
// tokenizer that shows the values.

#include <gtest/gtest.h>

#include "table/number_format/builtin_formats.h"
#include "table/number_format/format_kind.h"
#include "table/number_format/parsed_format.h"

namespace sorvane {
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
      // Weekdays and Japanese eras need a calendar day as much as y, m and d.
      {"aaa", FormatKind::Date},
      {"[$-411]ggge\"年\"", FormatKind::Date},
      {"ee\"年\"", FormatKind::Date},
      {"aaaa h:mm", FormatKind::DateTime},
      {"aa", FormatKind::Number},  // not a weekday: literal text
      // Month names are never minutes; an m across AM/PM from the hour is
      // the month, as the value is shown.
      {"h mmm", FormatKind::DateTime},
      {"mmm ss", FormatKind::DateTime},
      {"h AM/PM m", FormatKind::DateTime},
      {"[h", FormatKind::Number},  // a bracket left open holds no token
      {"[h];yyyy", FormatKind::Duration},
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

// One id table gives both the code and the kind of an id; a kind written
// there that its code does not have would read cells as the format does
// not show them.
TEST(NumberFormats, EveryBuiltinIdHasTheKindOfItsCode) {
  for (std::uint32_t id = 0; id < 400; ++id)
    EXPECT_EQ(builtin_format_kind(id), format_code_kind(builtin_format_code(id)))
        << id << " " << builtin_format_code(id);
}

// A cell is read in the kind of its format so that the format can show it:
// a date under a date format, a time of day under a time format, and so on.
TEST(NumberFormats, EachKindIsShownByItsFormat) {
  const CellView date = CellView::date(Date{days_from_civil(2024, 1, 5)});
  const CellView date_time = CellView::date_time(DateTime{std::int64_t{days_from_civil(2024, 1, 5)} * kSecondsPerDay});
  const CellView time = CellView::time_of_day(TimeOfDay{9 * 3600});
  const CellView duration = CellView::duration(Duration{30 * 3600});
  const CellView number = CellView::floating(1234.5);
  const auto shows = [](std::string_view code, const CellView& cell) {
    std::string out;
    return ParsedNumberFormat(code).append_shown(cell, out);
  };
  for (std::uint32_t id = 1; id < 64; ++id) {
    const std::string_view code = builtin_format_code(id);
    if (code.empty() || id == 12 || id == 13 || id == 49) continue;  // General, fractions (never shown), text
    switch (builtin_format_kind(id)) {
      case FormatKind::Number: EXPECT_TRUE(shows(code, number)) << id; break;
      case FormatKind::Date: EXPECT_TRUE(shows(code, date)) << id; break;
      case FormatKind::DateTime: EXPECT_TRUE(shows(code, date_time)) << id; break;
      case FormatKind::Time: EXPECT_TRUE(shows(code, time)) << id; break;
      case FormatKind::Duration: EXPECT_TRUE(shows(code, duration)) << id; break;
    }
  }
  for (const char* code : {"aaa", "[$-411]ggge\"年\""}) {
    EXPECT_EQ(format_code_kind(code), FormatKind::Date) << code;
    EXPECT_TRUE(shows(code, date)) << code;
    EXPECT_FALSE(shows(code, number)) << code;
  }
}

}  // namespace
}  // namespace sorvane
