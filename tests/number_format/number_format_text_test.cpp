// Number formats applied to values. The expected texts are what an office
// program shows: a sample (every case marked LO) was written to a workbook
// with openpyxl and agrees with LibreOffice's CSV export "as shown".

#include "table/number_format/builtin_formats.h"
#include "table/number_format/column_texts.h"
#include "table/number_format/parsed_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvane {
namespace {

CellView date(int y, unsigned m, unsigned d) { return CellView::date(Date{days_from_civil(y, m, d)}); }
CellView date_time(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return CellView::date_time(
      DateTime{std::int64_t{days_from_civil(y, m, d)} * kSecondsPerDay + hh * 3600 + mm * 60 + ss});
}
CellView time(int hh, int mm, int ss) { return CellView::time_of_day(TimeOfDay{hh * 3600 + mm * 60 + ss}); }
CellView number(double v) { return CellView::floating(v); }

std::string shown(std::string_view code, const CellView& cell) {
  std::string out = "kept:";
  const bool applied = ParsedNumberFormat(code).append_shown(cell, out);
  EXPECT_EQ(applied, out.size() > 5) << code;
  return applied ? out.substr(5) : "(as is)";
}

struct Case {
  const char* code;
  CellView cell;
  const char* expected;
};

void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(shown(c.code, c.cell), c.expected) << c.code << " on " << text_form(c.cell);
}

TEST(NumberFormatText, DatesAndTimes) {
  check({
      {"yyyy/mm/dd", date(2024, 1, 1), "2024/01/01"},                                  // LO
      {"yyyy/m/d", date(2024, 1, 5), "2024/1/5"},                                      // LO
      {"yy/mm/dd", date(2024, 1, 1), "24/01/01"},                                      // LO
      {"m/d/yy", date(2024, 1, 1), "1/1/24"},                                          // LO
      {"yyyy/mm/dd hh:mm:ss", date_time(2024, 1, 5, 9, 3, 7), "2024/01/05 09:03:07"},  // LO
      {"yyyy-mm-dd h:mm", date_time(2024, 1, 5, 9, 3, 0), "2024-01-05 9:03"},          // LO
      {"yyyy/m/d h:mm", date_time(2024, 1, 5, 9, 3, 0), "2024/1/5 9:03"},              // LO
      {"yyyy/mm/dd", date_time(2024, 1, 5, 9, 3, 0), "2024/01/05"},
      {"h:mm", time(9, 5, 0), "9:05"},                   // LO
      {"hh:mm:ss", time(13, 5, 9), "13:05:09"},          // LO
      {"h:mm AM/PM", time(13, 5, 0), "1:05 PM"},         // LO
      {"h:mm AM/PM", time(0, 30, 0), "12:30 AM"},        // LO
      {"h:mm:ss AM/PM", time(12, 0, 1), "12:00:01 PM"},  // LO
      {"h:mm a/p", time(18, 0, 0), "6:00 p"},
      {"mm:ss", time(0, 3, 7), "03:07"},                                             // LO
      {"mm:ss.0", time(0, 3, 7), "03:07.0"},                                         // LO
      {"h\"時\"mm\"分\"", time(9, 5, 0), "9時05分"},                                 // LO
      {"[h]:mm:ss", CellView::duration(Duration{36 * 3600 + 30 * 60}), "36:30:00"},  // LO
      {"[mm]:ss", CellView::duration(Duration{3723}), "62:03"},                      // LO
      {"[h]:mm", date_time(1900, 1, 1, 1, 0, 0), "49:00"},  // serial 2.04: two days after serial 0
      {"d-mmm-yy", date(2024, 3, 5), "5-Mar-24"},           // LO
      {"mmmm d, yyyy", date(2024, 3, 5), "March 5, 2024"},  // LO
      {"mmmmm", date(2024, 3, 5), "M"},
      {"ddd dd", date(2024, 3, 5), "Tue 05"},  // LO
      {"dddd", date(2024, 3, 5), "Tuesday"},   // LO
      {"yyyy\"年\"m\"月\"d\"日\"(aaa)", date(2024, 3, 5), "2024年3月5日(火)"},
      {"aaaa", date(2024, 3, 10), "日曜日"},
      {"yyyy/mm/dd;@", date(2024, 1, 1), "2024/01/01"},
      {"\"受付 \"yyyy.mm.dd", date(2024, 1, 1), "受付 2024.01.01"},
      // Excel's calendar ends with 9999; a date past the years 1 to 9999
      // keeps its plain form (and once overflowed the day arithmetic).
      {"yyyy/mm/dd", date(9999, 12, 31), "9999/12/31"},
      {"yyyy/mm/dd", date(10000, 1, 1), "(as is)"},
      {"yyyy/mm/dd", date(0, 12, 31), "(as is)"},
      {"yyyy/mm/dd", CellView::date(Date{std::numeric_limits<std::int32_t>::max()}), "(as is)"},
      {"yyyy/mm/dd hh:mm", CellView::date_time(DateTime{std::numeric_limits<std::int64_t>::max()}), "(as is)"},
      {"[h]:mm", CellView::date_time(DateTime{std::numeric_limits<std::int64_t>::min()}), "(as is)"},
  });
}

TEST(NumberFormatText, JapaneseEras) {
  check({
      {"[$-411]ggge\"年\"m\"月\"d\"日\"", date(2024, 3, 5), "令和6年3月5日"},     // LO
      {"[$-411]ggge\"年\"m\"月\"d\"日\"", date(2019, 4, 30), "平成31年4月30日"},  // LO
      {"[$-411]ggge\"年\"m\"月\"d\"日\"", date(2019, 5, 1), "令和1年5月1日"},
      {"[$-411]ggge\"年\"m\"月\"d\"日\"", date(1989, 1, 7), "昭和64年1月7日"},  // LO
      {"[$-411]ge.m.d", date(2024, 3, 5), "R6.3.5"},                            // LO
      {"[$-411]gge\"年\"", date(2024, 3, 5), "令6年"},                          // LO
      {"[$-411]ggg ee\"年\"", date(2024, 3, 5), "令和 06年"},                   // LO
      {"ggge\"年\"", date(1926, 12, 25), "昭和1年"},
      {"ggge\"年\"", date(1912, 7, 29), "明治45年"},
  });
}

TEST(NumberFormatText, Numbers) {
  check({
      {"#,##0", number(500000), "500,000"},  // LO
      {"#,##0", number(0), "0"},             // LO
      {"#,##0", number(-1234.5), "-1,235"},  // LO
      {"#,##0", number(999.5), "1,000"},     // LO
      {"#,##0", CellView::integer(1234567), "1,234,567"},
      {"#,##0.00", number(1234.5), "1,234.50"},                     // LO
      {"#,##0.00", number(2.675), "2.68"},                          // LO
      {"#,##0.0", number(0.05), "0.1"},                             // LO
      {"0.000", number(1.0 / 3), "0.333"},                          // LO
      {"0.00", number(-0.001), "0.00"},                             // LO
      {"0", number(-0.4), "0"},                                     // LO
      {"0", number(1234567890123456789.0), "1234567890123460000"},  // LO
      {"0000", number(42), "0042"},                                 // LO
      {"000-0000", number(1234567), "123-4567"},                    // LO
      {"#.##", number(0.5), ".5"},                                  // LO
      {"0.0#", number(1.5), "1.5"},                                 // LO
      {"0.0#", number(1.256), "1.26"},                              // LO
      {"#,###", number(0), "(as is)"},
      {"0%", number(0.256), "26%"},               // LO
      {"0.0%", number(0.1234), "12.3%"},          // LO
      {"0.00E+00", number(12345), "1.23E+04"},    // LO
      {"0.00E+00", number(0.00012), "1.20E-04"},  // LO
      {"0.00E+00", number(9.999), "1.00E+01"},
      {"##0.0E+0", number(12345), "12.3E+3"},          // LO
      {"#,##0,", number(1234567), "1,235"},            // LO
      {"0.0,,", number(1234567), "1.2"},               // LO
      {"#,##0 \"円\"", number(500000), "500,000 円"},  // LO
      {"\"¥\"#,##0", number(1980), "¥1,980"},          // LO
      {"[$¥-411]#,##0", number(1980), "¥1,980"},       // LO
      {"\\#0", number(7), "#7"},                       // LO
      {"General\"個\"", number(12), "12個"},           // LO
      {"General", number(0.1), "0.1"},
      {"# ?/?", number(0.5), "(as is)"},
      {"yyyy/mm/dd", number(-1), "(as is)"},  // a date format on a number outside the calendar
  });
}

TEST(NumberFormatText, Sections) {
  check({
      {"#,##0;[Red]-#,##0", number(-500), "-500"},             // LO
      {"#,##0;[Red]-#,##0", number(1500), "1,500"},            // LO
      {"#,##0;(#,##0)", number(-1234), "(1,234)"},             // LO
      {"\"¥\"#,##0;\"¥\"\\-#,##0", number(-1980), "¥-1,980"},  // LO
      {"0;-0;\"ゼロ\"", number(0), "ゼロ"},                    // LO
      {"0;-0", number(0), "0"},
      {"0;;0", number(-3), "(as is)"},                  // an empty section hides the value; the list keeps it readable
      {"#,##0.00_);(#,##0.00)", number(5), "5.00"},     // LO pads a space: a list has no column to align
      {"#,##0.00_);(#,##0.00)", number(-5), "(5.00)"},  // LO
      {"[>=1000]#,##0,\"K\";0", number(1500), "2K"},    // LO
      {"[>=1000]#,##0,\"K\";0", number(999), "999"},    // LO
      {"[Red][<0]\"赤字\";[Blue]0", number(-2), "赤字"},
      {"[Red][<0]\"赤字\";[Blue]0", number(2), "2"},
      {"@\"様\"", CellView::text("山田"), "山田様"},           // LO
      {"0;-0;0;\"[\" @ \"]\"", CellView::text("x"), "[ x ]"},  // LO
      {"#,##0", CellView::text(" 12 "), "(as is)"},
      {"#,##0", CellView::boolean(true), "(as is)"},
      {"yyyy/mm/dd", time(9, 0, 0), "(as is)"},
  });
}

TEST(NumberFormatText, BuiltInFormats) {
  const auto builtin = [](std::uint32_t id, const CellView& cell) { return shown(builtin_format_code(id), cell); };
  EXPECT_EQ(builtin(3, number(500000)), "500,000");
  EXPECT_EQ(builtin(4, number(-1234.5)), "-1,234.50");
  EXPECT_EQ(builtin(6, number(-1980)), "¥-1,980");
  EXPECT_EQ(builtin(10, number(0.5)), "50.00%");
  EXPECT_EQ(builtin(14, date(2024, 1, 5)), "2024/1/5");
  EXPECT_EQ(builtin(22, date_time(2024, 1, 5, 9, 3, 0)), "2024/1/5 9:03");
  EXPECT_EQ(builtin(31, date(2024, 1, 5)), "2024年1月5日");
  EXPECT_EQ(builtin(38, number(-1234)), "(1,234)");
  EXPECT_EQ(builtin(42, number(1234)), "¥1,234");
  EXPECT_EQ(builtin(42, number(0)), "¥-");
  EXPECT_EQ(builtin(46, CellView::duration(Duration{90000})), "25:00:00");
  EXPECT_EQ(builtin(55, date(2024, 1, 5)), "2024年1月");
  EXPECT_EQ(builtin(56, date(2024, 1, 5)), "1月5日");
  EXPECT_EQ(builtin(57, date(2024, 1, 5)), "R6.1.5");
  EXPECT_EQ(builtin(58, date(2024, 1, 5)), "令和6年1月5日");
  EXPECT_TRUE(builtin_format_code(0).empty());
  EXPECT_TRUE(builtin_format_code(163).empty());
}

TEST(ColumnTexts, EachKindInItsColumnsFormatElseTheTextForm) {
  TableBuilder builder(2);
  builder.column(0).append_date(Date{days_from_civil(2024, 1, 1)});
  builder.column(0).append_floating(1500);
  builder.column(0).append_text("memo");
  builder.column(1).append_floating(1500);
  builder.set_number_format(0, CellKind::Date, NumberFormat{0, "yyyy/mm/dd"});
  builder.set_number_format(0, CellKind::Integer, NumberFormat{3, ""}, false);
  builder.set_column_labels({std::string("a"), std::string("b")});
  const Table table = std::move(builder).build();

  const ColumnTexts texts(table, 0);
  EXPECT_TRUE(texts.has_formats());
  EXPECT_EQ(texts.shown_text(Date{days_from_civil(2024, 1, 1)}), "2024/01/01");
  EXPECT_EQ(texts.shown_text(std::int64_t{1500}), "1,500");
  EXPECT_EQ(texts.shown_text(1500.0), "1,500");
  EXPECT_EQ(texts.shown_text(std::string("memo")), "memo");
  EXPECT_EQ(texts.shown_text(DateTime{0}), "1970-01-01 00:00:00");
  // A format some cells did not use is shown, never written.
  EXPECT_EQ(table.number_format(0, CellKind::Floating), nullptr);
  ASSERT_NE(table.shown_format(0, CellKind::Floating), nullptr);
  EXPECT_NE(table.number_format(0, CellKind::Date), nullptr);

  const ColumnTexts plain(table, 1);
  EXPECT_FALSE(plain.has_formats());
  EXPECT_EQ(plain.shown_text(1500.0), "1500");
}

}  // namespace
}  // namespace sorvane
