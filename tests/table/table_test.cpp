#include "table/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sorvane {
namespace {

TEST(TextForm, EveryKind) {
  struct Case {
    CellView cell;
    const char* expected;
  } cases[] = {
      {CellView::missing(), ""},
      {CellView::text(" 001234 "), " 001234 "},
      {CellView::integer(-42), "-42"},
      {CellView::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {CellView::floating(3.0), "3"},
      {CellView::floating(1.0 / 3.0), "0.3333333333333333"},
      {CellView::boolean(true), "TRUE"},
      {CellView::boolean(false), "FALSE"},
      {CellView::date(Date{days_from_civil(2024, 2, 29)}), "2024-02-29"},
      {CellView::date(Date{days_from_civil(1899, 12, 31)}), "1899-12-31"},
      {CellView::date_time(DateTime{std::int64_t{days_from_civil(2023, 1, 5)} * 86400 + 13 * 3600 + 4 * 60 + 5}),
       "2023-01-05 13:04:05"},
      {CellView::date_time(DateTime{-1}), "1969-12-31 23:59:59"},
      {CellView::time_of_day(TimeOfDay{0}), "00:00:00"},
      {CellView::time_of_day(TimeOfDay{13 * 3600 + 4 * 60 + 5}), "13:04:05"},
      {CellView::time_of_day(TimeOfDay{86399}), "23:59:59"},
      {CellView::duration(Duration{27 * 3600 + 30 * 60}), "27:30:00"},
      {CellView::duration(Duration{100 * 3600 + 1}), "100:00:01"},
      {CellView::duration(Duration{-90}), "-00:01:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_form(c.cell), c.expected);
}

TEST(TextForm, FloatingNumbersPositionalFrom1eMinus4ToBelow1e16) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      // Round amounts as a workbook holds them.
      {100000, "100000"},
      {120000, "120000"},
      {500000, "500000"},
      {1000000, "1000000"},
      // Shortest digits that read back, whole values without ".0".
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1234.5, "1234.5"},
      {-0.5, "-0.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {123456789.125, "123456789.125"},
      // The lower boundary: 1e-4 is positional, anything smaller is not.
      {1e-4, "0.0001"},
      {-1e-4, "-0.0001"},
      {0.00012345, "0.00012345"},
      {9.999999999999999e-05, "9.999999999999999e-05"},
      {1.5e-05, "1.5e-05"},
      {5e-324, "5e-324"},
      // The upper boundary: the largest double below 1e16 is positional, 1e16 is not.
      {1e15, "1000000000000000"},
      {9999999999999998.0, "9999999999999998"},
      {-9999999999999998.0, "-9999999999999998"},
      {1e16, "1e+16"},
      {-1e16, "-1e+16"},
      {12345678901234567890.0, "1.2345678901234567e+19"},
      {1e20, "1e+20"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      // Not numbers of a workbook, but never lost: written as text.
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_form(CellView::floating(c.value)), c.expected) << c.expected;
    EXPECT_EQ(text_form(Value(c.value)), c.expected) << c.expected;
  }
}

TEST(CivilDays, RoundTripsAcrossCenturies) {
  for (int days = -800000; days < 800000; days += 997) {
    const CivilDate c = civil_from_days(days);
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), days);
  }
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
}

TEST(DayAndSecond, SplitsEveryDateTimeUpToTheEndsOfTheRange) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t seconds, day, second;
  } cases[] = {
      {0, 0, 0},
      {-1, -1, 86399},
      {86400, 1, 0},
      {-86400, -1, 0},
      {kMax, kMax / 86400, kMax % 86400},
      {kMin, kMin / 86400 - 1, kMin % 86400 + 86400},
  };
  for (const auto& c : cases) {
    const DayAndSecond split = day_and_second(DateTime{c.seconds});
    EXPECT_EQ(split.day, c.day) << c.seconds;
    EXPECT_EQ(split.second, c.second) << c.seconds;
  }
}

Table sample_table() {
  TableBuilder b(2);
  b.set_column_labels({std::string("name"), std::int64_t{7}});
  for (const char* t : {"a", "", "ccc"}) b.column(0).append_text(t);
  b.column(0).append_missing();
  b.column(1).append_integer(1);
  b.column(1).append_text("x");
  b.column(1).append_floating(2.5);
  b.column(1).append_date(Date{0});
  return std::move(b).build();
}

TEST(Table, BuildsMixedColumnsAndPadsShortOnes) {
  TableBuilder b(2);
  b.set_column_labels({std::string("a"), std::string("b")});
  b.column(0).append_text("x");
  b.column(0).append_text("y");
  b.column(1).append_text("only");
  const Table t = std::move(b).build();
  ASSERT_EQ(t.row_count(), 2u);
  EXPECT_EQ(t.cell(1, 0).as_text(), "only");
  EXPECT_TRUE(t.cell(1, 1).is_missing());

  const Table s = sample_table();
  EXPECT_EQ(s.cell(0, 1).kind(), CellKind::Text);  // empty text is no missing cell
  EXPECT_EQ(s.cell(0, 1).as_text(), "");
  EXPECT_TRUE(s.cell(0, 3).is_missing());
  EXPECT_EQ(s.cell(1, 0).as_integer(), 1);
  EXPECT_EQ(s.cell(1, 1).as_text(), "x");
  EXPECT_EQ(s.cell(1, 2).as_floating(), 2.5);
  EXPECT_EQ(s.cell(1, 3).kind(), CellKind::Date);
}

TEST(Table, TextsInsideAHandedInStore) {
  TableBuilder b(1, std::string("hello,world"));
  b.set_column_labels({std::string("c")});
  b.column(0).append_text_at(6, 5);
  b.column(0).append_text_at(0, 5);
  const Table t = std::move(b).build();
  EXPECT_EQ(t.cell(0, 0).as_text(), "world");
  EXPECT_EQ(t.cell(0, 1).as_text(), "hello");
}

TEST(Table, LongTextBeyondThePackedLength) {
  std::string big(20'000'000, 'z');
  big[19'999'999] = '!';
  TableBuilder b(1);
  b.set_column_labels({std::string("c")});
  b.column(0).append_text("short");
  b.column(0).append_text(big);
  b.column(0).append_text("after");
  const Table t = std::move(b).build();
  EXPECT_EQ(t.cell(0, 1).as_text().size(), big.size());
  EXPECT_EQ(t.cell(0, 1).as_text().back(), '!');
  EXPECT_EQ(t.cell(0, 2).as_text(), "after");
}

TEST(Table, FindColumnByLabelAndByTextForm) {
  const Table t = sample_table();
  EXPECT_EQ(t.find_column(Value(std::string("name"))), 0u);
  EXPECT_EQ(t.find_column(Value(std::int64_t{7})), 1u);
  EXPECT_FALSE(t.find_column(Value(std::string("7"))));
  EXPECT_EQ(t.find_column_by_text("7"), 1u);
  EXPECT_FALSE(t.find_column_by_text("nope"));
}

TEST(Table, SelectRowsKeepsLabelsAndSharesStorage) {
  const Table t = sample_table();
  const std::uint8_t flags[] = {1, 0, 1, 0};
  const Table kept = t.select_rows(flags, true);
  ASSERT_EQ(kept.row_count(), 2u);
  EXPECT_EQ(kept.row_label(0), 0);
  EXPECT_EQ(kept.row_label(1), 2);
  EXPECT_EQ(kept.cell(0, 1).as_text(), "ccc");
  EXPECT_EQ(kept.cell(0, 1).as_text().data(), t.cell(0, 2).as_text().data());

  const std::uint8_t again[] = {1, 0};
  const Table rest = kept.select_rows(again, false);
  ASSERT_EQ(rest.row_count(), 1u);
  EXPECT_EQ(rest.row_label(0), 2);
  EXPECT_EQ(t.row_count(), 4u);  // the source is unchanged
  EXPECT_FALSE(rest.empty());
  EXPECT_TRUE(Table().empty());
}

}  // namespace
}  // namespace sorvane
