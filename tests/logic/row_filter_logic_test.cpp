#include "logic/row_filter_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/errors.h"
#include "support/table_text.h"
#include "support/throws.h"

namespace sorvane {
namespace {

Value label(const char* s) { return std::string(s); }

// A one-column table labelled "c"; nullptr is a missing cell.
Table text_column(std::initializer_list<const char*> cells) {
  TableBuilder b(1);
  b.set_column_labels({label("c")});
  for (const char* c : cells) c ? b.column(0).append_text(c) : b.column(0).append_missing();
  return std::move(b).build();
}

Table typed_column(std::initializer_list<CellView> cells) {
  TableBuilder b(1);
  b.set_column_labels({label("c")});
  for (const CellView& c : cells) b.column(0).append(c);
  return std::move(b).build();
}

std::vector<RowLabel> labels_of(const ValueGroup& g) { return g.indices.to_vector(); }
using L = std::vector<RowLabel>;

TEST(GroupColumnValues, FirstAppearanceOrderAndOneMissingGroup) {
  const auto groups = group_column_values(text_column({"b", "a", "b", nullptr, "a", ""}), label("c"));
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].value, Value(label("b")));
  EXPECT_EQ(labels_of(groups[0]), (L{0, 2}));
  EXPECT_EQ(groups[1].value, Value(label("a")));
  EXPECT_EQ(labels_of(groups[1]), (L{1, 4}));
  EXPECT_FALSE(groups[2].value.has_value());
  EXPECT_EQ(labels_of(groups[2]), (L{3}));
  EXPECT_EQ(groups[3].value, Value(label("")));  // empty text is a value, not missing
}

TEST(GroupColumnValues, OnlyMissingAndNoRows) {
  const auto all_missing = group_column_values(
      typed_column({CellView::missing(), CellView::floating(std::nan("")), CellView::missing()}), label("c"));
  ASSERT_EQ(all_missing.size(), 1u);
  EXPECT_FALSE(all_missing[0].value);
  EXPECT_EQ(labels_of(all_missing[0]), (L{0, 1, 2}));

  EXPECT_TRUE(group_column_values(text_column({}), label("c")).empty());
}

TEST(GroupColumnValues, NumbersEqualAcrossKindsButNeverEqualTextOrBooleans) {
  // A checkbox column: the numbers 1 and 0 beside the booleans TRUE and
  // FALSE are four values, as a spreadsheet shows them.
  const auto groups = group_column_values(
      typed_column({CellView::integer(1), CellView::floating(1.0), CellView::boolean(true), CellView::text("1"),
                    CellView::floating(0.0), CellView::floating(-0.0), CellView::boolean(false),
                    CellView::floating(1.5), CellView::floating(1.5), CellView::date(Date{1}), CellView::integer(1),
                    CellView::boolean(true), CellView::integer(0), CellView::boolean(false)}),
      label("c"));
  ASSERT_EQ(groups.size(), 7u);
  EXPECT_EQ(groups[0].value, Value(std::int64_t{1}));  // the first cell represents the group
  EXPECT_EQ(labels_of(groups[0]), (L{0, 1, 10}));
  EXPECT_EQ(groups[1].value, Value(true));
  EXPECT_EQ(labels_of(groups[1]), (L{2, 11}));
  EXPECT_EQ(groups[2].value, Value(label("1")));
  EXPECT_EQ(groups[3].value, Value(0.0));
  EXPECT_EQ(labels_of(groups[3]), (L{4, 5, 12}));
  EXPECT_EQ(groups[4].value, Value(false));
  EXPECT_EQ(labels_of(groups[4]), (L{6, 13}));
  EXPECT_EQ(labels_of(groups[5]), (L{7, 8}));
  EXPECT_EQ(groups[6].value, Value(Date{1}));
}

TEST(GroupColumnValues, ADateAndTheDateTimeAtItsMidnightAreOneValue) {
  // One instant stored under a date format in one cell and a date-time format
  // in another: one group, shown as it first appears, taken whole by a filter.
  const std::int32_t day = days_from_civil(2024, 1, 5);
  const std::int64_t midnight = std::int64_t{day} * 86400;
  const Table t = typed_column({CellView::date(Date{day}), CellView::date_time(DateTime{midnight}),
                                CellView::date_time(DateTime{midnight + 1}), CellView::date(Date{day + 1}),
                                CellView::date_time(DateTime{midnight + 86400}), CellView::date(Date{day}),
                                CellView::integer(day), CellView::text("2024-01-05")});
  const auto groups = group_column_values(t, label("c"));
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].value, Value(Date{day}));
  EXPECT_EQ(labels_of(groups[0]), (L{0, 1, 5}));
  EXPECT_EQ(labels_of(groups[1]), (L{2}));
  EXPECT_EQ(labels_of(groups[2]), (L{3, 4}));
  EXPECT_EQ(labels_of(groups[3]), (L{6}));  // a number is no date
  EXPECT_EQ(labels_of(groups[4]), (L{7}));  // nor is a text

  // The date-time first: the group shows it.
  const auto later = group_column_values(
      typed_column({CellView::date_time(DateTime{midnight}), CellView::date(Date{day})}), label("c"));
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(text_form(*later[0].value), "2024-01-05 00:00:00");

  const std::vector<RowLabel> first = collect_indices_by_global_ids(groups, std::vector<long long>{0});
  EXPECT_EQ(apply_row_filter(t, first, "delete").row_count(), 5u);
  const Table kept = apply_row_filter(t, first, "keep");
  ASSERT_EQ(kept.row_count(), 3u);
  EXPECT_EQ(kept.cell(0, 1).kind(), CellKind::DateTime);
}

TEST(GroupColumnValues, TimesOfDayAndDurationsAreValuesOfTheirOwnKind) {
  const auto groups =
      group_column_values(typed_column({CellView::time_of_day(TimeOfDay{34200}), CellView::duration(Duration{34200}),
                                        CellView::text("09:30:00"), CellView::time_of_day(TimeOfDay{34200}),
                                        CellView::duration(Duration{99000}), CellView::duration(Duration{34200}),
                                        CellView::floating(34200)}),
                          label("c"));
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].value, Value(TimeOfDay{34200}));
  EXPECT_EQ(labels_of(groups[0]), (L{0, 3}));
  EXPECT_EQ(groups[1].value, Value(Duration{34200}));
  EXPECT_EQ(labels_of(groups[1]), (L{1, 5}));
  EXPECT_EQ(labels_of(groups[2]), (L{2}));
  EXPECT_EQ(groups[3].value, Value(Duration{99000}));
  EXPECT_EQ(labels_of(groups[4]), (L{6}));
}

TEST(GroupColumnValues, HugeIntegersCompareExactly) {
  // 2^53 + 1 has no double of its own; it must not merge with 2^53.
  const std::int64_t big = (std::int64_t{1} << 53) + 1;
  const auto groups = group_column_values(
      typed_column({CellView::integer(big), CellView::floating(9007199254740992.0),
                    CellView::floating(std::numeric_limits<double>::infinity()), CellView::floating(1e300)}),
      label("c"));
  EXPECT_EQ(groups.size(), 4u);
}

TEST(GroupColumnValues, UnknownColumnFailsWithLookup) {
  EXPECT_THROW_MESSAGE(group_column_values(text_column({"x"}), label("区分")), LookupFailure, "列が存在しません: 区分");
  EXPECT_THROW_MESSAGE(group_column_values(text_column({"x"}), std::size_t{1}), LookupFailure,
                       "列番号 2 の列はありません（この表は 1〜1 列です）。");
}

TEST(GroupColumnValues, ColumnsWithOneLabelAreTakenByPosition) {
  // `a,a`: the second column is grouped as itself, never as the first.
  TableBuilder b(3);
  b.set_column_labels({label("a"), label("b"), label("a")});
  for (const char* row : {"x1y", "x2z", "w3z"}) {
    b.column(0).append_text(std::string(1, row[0]));
    b.column(1).append_text(std::string(1, row[1]));
    b.column(2).append_text(std::string(1, row[2]));
  }
  const Table t = std::move(b).build();
  const auto second = group_column_values(t, std::size_t{2});
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].value, Value(label("y")));
  EXPECT_EQ(labels_of(second[1]), (L{1, 2}));
  EXPECT_EQ(group_column_values(t, std::size_t{0}).front().value, Value(label("x")));
  // By label, only a label one column carries is taken.
  EXPECT_EQ(group_column_values(t, label("b")).size(), 3u);
  EXPECT_THROW_MESSAGE(group_column_values(t, label("a")), LookupFailure,
                       "列名「a」の列が 2 つあります（1 列目・3 列目）。");
}

TEST(GroupColumnValues, GroupsAFilteredTableByItsOwnRows) {
  const Table t = text_column({"a", "b", "a", "c", "b"});
  const RowLabel targets[] = {1};
  const auto groups = group_column_values(apply_row_filter(t, targets, "delete"), label("c"));
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(labels_of(groups[0]), (L{0, 2}));
  EXPECT_EQ(labels_of(groups[1]), (L{3}));
  EXPECT_EQ(labels_of(groups[2]), (L{4}));
}

// Texts that differ only past a long shared prefix, at the edge of what a
// hash slot holds inline, by an embedded NUL or by length alone, and enough
// distinct values to make the index grow several times: the groups must be
// those of a plain ordered map.
TEST(GroupColumnValues, ManyTextsOfEveryLengthMatchAPlainMap) {
  std::vector<std::string> texts;
  const std::string prefix(40, 'p');
  for (std::size_t length : {0u, 1u, 21u, 22u, 23u, 26u, 27u, 60u}) {
    texts.push_back(std::string(length, 'x'));
    texts.push_back(prefix.substr(0, length) + "a");
    texts.push_back(prefix.substr(0, length) + "b");
    texts.push_back(prefix.substr(0, length) + std::string(1, '\0') + "a");
  }
  for (int i = 0; i < 5000; ++i) texts.push_back(prefix + std::to_string(i * 7919 % 3001));
  for (int i = 0; i < 5000; ++i) texts.push_back("値-" + std::to_string(i * 104729 % 2003));

  TableBuilder b(1);
  b.set_column_labels({label("c")});
  for (std::size_t i = 0; i < texts.size(); ++i) b.column(0).append_text(texts[(i * 31) % texts.size()]);
  const Table t = std::move(b).build();

  std::map<std::string, std::pair<std::size_t, L>> expected;  // text -> (first row, rows)
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto& [first, rows] = expected.try_emplace(texts[(i * 31) % texts.size()], i, L{}).first->second;
    rows.push_back(static_cast<RowLabel>(i));
  }
  const auto groups = group_column_values(t, label("c"));
  ASSERT_EQ(groups.size(), expected.size());
  std::size_t previous_first = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    ASSERT_TRUE(groups[g].value);
    const auto& [first, rows] = expected.at(std::get<std::string>(*groups[g].value));
    EXPECT_EQ(labels_of(groups[g]), rows);
    if (g > 0) {
      EXPECT_GT(first, previous_first);  // order of first appearance
    }
    previous_first = first;
  }
}

TEST(CollectIndices, OrderRepeatsAndOutOfRange) {
  const auto groups = group_column_values(text_column({"x", "y", "x", "z"}), label("c"));
  const long long ids[] = {2, 0, 2, 7, -1};
  EXPECT_EQ(collect_indices_by_global_ids(groups, ids), (L{3, 0, 2, 3}));
  EXPECT_TRUE(collect_indices_by_global_ids(groups, {}).empty());
}

TEST(ApplyRowFilter, DeleteAndKeep) {
  const Table t = text_column({"r0", "r1", "r2", "r3", "r4"});
  struct Case {
    L targets;
    const char* mode;
    L expected;
  } cases[] = {
      {{4, 1}, "keep", {1, 4}},        {{4, 1, 1}, "delete", {0, 2, 3}},   {{}, "keep", {}},
      {{}, "delete", {0, 1, 2, 3, 4}}, {{99, 0xFFFFFFF0, 2}, "keep", {2}},
  };
  for (const auto& c : cases) {
    const Table out = apply_row_filter(t, c.targets, c.mode);
    EXPECT_EQ(out.column_count(), 1u);
    for (std::size_t i = 0; i < out.row_count(); ++i) {
      EXPECT_EQ(out.cell(0, i).as_text(), "r" + std::to_string(out.row_label(i)));
    }
    EXPECT_EQ(test::row_labels_of(out), c.expected) << c.mode;
  }
  EXPECT_EQ(t.row_count(), 5u);
}

TEST(ApplyRowFilter, InvalidModeNamesIt) {
  const Table t = text_column({"a"});
  for (const char* mode : {"Delete", "KEEP", ""}) {
    EXPECT_THROW_MESSAGE(apply_row_filter(t, {}, mode), InvalidArgument, std::string("不正なモードです: ") + mode);
  }
}

}  // namespace
}  // namespace sorvane
