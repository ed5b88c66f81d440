// The texts the value lists and `sorvane-cli groups` show for a column's
// groups: line breaks marked, each value in its own cells' format, and the
// plain value added where two groups would read alike.

#include "logic/group_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

using Texts = std::vector<std::string>;

Texts shown_texts(const Table& table, std::size_t column = 0) {
  const std::vector<ValueGroup> groups = group_column_values(table, column);
  const GroupTexts texts(ColumnTexts(table, column), groups);
  Texts out;
  for (std::size_t id = 0; id < groups.size(); ++id) out.push_back(texts.shown(groups[id], id));
  return out;
}

DateTime date_time(int y, unsigned m, unsigned d, int hour, int minute) {
  return DateTime{std::int64_t{days_from_civil(y, m, d)} * kSecondsPerDay + hour * 3600 + minute * 60};
}

TEST(MarkLineBreaks, EachBreakIsOneMark) {
  const struct {
    const char* text;
    const char* marked;
  } cases[] = {
      {"一行目\n二行目", "一行目⏎二行目"}, {"a\r\nb\rc\n", "a⏎b⏎c⏎"},    {"\n\n", "⏎⏎"},
      {"a\u2028b\u2029", "a⏎b⏎"},          {"tab\tstays", "tab\tstays"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mark_line_breaks(c.text), c.marked) << c.text;
}

TEST(GroupTexts, ValuesThatWouldReadAlikeAddTheirPlainValue) {
  const struct {
    const char* name;
    const char* format_code;  // empty: no number format
    std::vector<Value> cells;
    Texts expected;
  } cases[] = {
      {"decimals cut by the format", "0.00", {1.234, 1.2341, 2.5}, {"1.23 ［1.234］", "1.23 ［1.2341］", "2.50"}},
      {"the same value twice is one line", "0.00", {1.234, 1.234}, {"1.23"}},
      {"a text that reads as the number's line", "0.00", {1.2341, std::string("1.23")}, {"1.23 ［1.2341］", "1.23"}},
      {"date-times under a date format",
       "yyyy/mm/dd",
       {date_time(2024, 1, 5, 9, 30), date_time(2024, 1, 5, 14, 0), date_time(2024, 1, 6, 9, 30)},
       {"2024/01/05 ［2024-01-05 09:30:00］", "2024/01/05 ［2024-01-05 14:00:00］", "2024/01/06"}},
      {"texts with line breaks, and no formats", "", {std::string("a\nb"), std::string("c")}, {"a⏎b", "c"}},
  };
  for (const auto& c : cases) {
    TableBuilder builder(1);
    for (const Value& cell : c.cells) builder.column(0).append(to_view(cell));
    if (*c.format_code != '\0') {
      const NumberFormat format{0, c.format_code};
      builder.set_number_format(0, CellKind::Floating, format);
      builder.set_number_format(0, CellKind::DateTime, format);
    }
    builder.set_column_labels({std::string("a")});
    EXPECT_EQ(shown_texts(std::move(builder).build()), c.expected) << c.name;
  }
}

TEST(GroupTexts, EachValueInItsFirstCellsFormat) {
  // 2 in #,##0, 1.5 in #,##0.00, 2 again, 0.4 in #,##0.00, a date and a
  // boolean between: each line its own cells' format, never the first cell's.
  TableBuilder builder(2);
  ColumnBuilder& amounts = builder.column(0);
  amounts.append_integer(2);
  amounts.append_floating(1.5);
  amounts.append_boolean(true);
  amounts.append_integer(2);
  amounts.append_missing();
  amounts.append_floating(0.4);
  amounts.append_date(Date{days_from_civil(2024, 1, 5)});
  builder.column(1).append_floating(1.5);
  builder.set_number_format(0, CellKind::Floating, NumberFormat{3, ""}, false);
  builder.set_number_format(0, CellKind::Date, NumberFormat{0, "yyyy/mm/dd"});
  builder.set_cell_formats(0, {{NumberFormat{3, ""}, true}, {NumberFormat{4, ""}, true}},
                           {0, 1, kNoCellFormat, 0, kNoCellFormat, 1, 0});
  builder.set_column_labels({std::string("a"), std::string("b")});
  const Table table = std::move(builder).build();
  // The date keeps its column's date format under a number format.
  EXPECT_EQ(shown_texts(table), (Texts{"2", "1.50", "TRUE", "(空欄)", "0.40", "2024/01/05"}));
  EXPECT_EQ(shown_texts(table, 1), (Texts{"1.5", "(空欄)"}));  // padded with missing cells
  // A filtered table keeps every cell's format by its row label.
  const std::vector<std::uint8_t> keep{0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(shown_texts(table.select_rows(keep, true)), (Texts{"0.40"}));
}

}  // namespace
}  // namespace sorvane
