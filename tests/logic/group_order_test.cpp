#include "logic/group_order.h"

#include <gtest/gtest.h>

#include "logic/group_selection.h"

namespace sorvane {
namespace {

// A one-column table of the given cells (nullopt: missing), grouped.
std::vector<ValueGroup> groups_of(const std::vector<std::optional<CellView>>& cells) {
  TableBuilder b(1);
  b.set_column_labels({Value(std::string("c"))});
  for (const auto& cell : cells) cell ? b.column(0).append(*cell) : b.column(0).append_missing();
  const Table table = std::move(b).build();
  return group_column_values(table, Value(std::string("c")));
}

std::vector<std::string> texts_in(const std::vector<ValueGroup>& groups, GroupOrder order) {
  std::vector<std::string> texts;
  for (const std::size_t id : ordered_group_ids(groups, order)) {
    texts.push_back(groups[id].value ? text_form(*groups[id].value) : "(missing)");
  }
  return texts;
}

CellView t(const char* text) { return CellView::text(text); }

TEST(OrderedGroupIds, FirstAppearanceAndMostRows) {
  // a x1, b x3, c x1, d x3: most rows first, equal counts in first-appearance order.
  const auto groups = groups_of({t("a"), t("b"), t("b"), t("c"), t("d"), t("b"), t("d"), t("d")});
  EXPECT_EQ(ordered_group_ids(groups, GroupOrder::FirstAppearance), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(texts_in(groups, GroupOrder::MostRows), (std::vector<std::string>{"b", "d", "a", "c"}));
  EXPECT_TRUE(ordered_group_ids({}, GroupOrder::ByValue).empty());
}

TEST(OrderedGroupIds, ByValueSortsNumbersDatesTimesThenTextThenTheMissingGroup) {
  const struct {
    const char* name;
    std::vector<std::optional<CellView>> cells;
    std::vector<std::string> expected;
  } cases[] = {
      {"numbers written as text sort by value, not by characters",
       {t("10"), t("9"), t("1,200"), t("-3.5"), t("0.25"), t("+7"), t("001")},
       {"-3.5", "0.25", "001", "+7", "9", "10", "1,200"}},
      {"typed numbers of every kind on one scale, beside text numbers",
       {CellView::floating(2.5), CellView::integer(-4), CellView::integer(1), t("2")},
       {"-4", "1", "2", "2.5"}},
      {"booleans after text, FALSE first; never among the numbers",
       {CellView::boolean(true), CellView::integer(1), t("x"), CellView::boolean(false), CellView::integer(0)},
       {"0", "1", "x", "FALSE", "TRUE"}},
      {"dates in any common form, and date-times, in time order",
       {t("2024/1/10"), t("2024-01-09"), t("2023年12月31日"), t("2024/1/9 08:30"), t("2024.01.02"),
        CellView::date(Date{days_from_civil(2024, 1, 5)}), CellView::date_time(DateTime{1704067200})},
       {"2023年12月31日", "2024-01-01 00:00:00", "2024.01.02", "2024-01-05", "2024-01-09", "2024/1/9 08:30",
        "2024/1/10"}},
      {"times of day by time",
       {t("13:00"), t("9:05"), t("10:30:15"), t("10:30")},
       {"9:05", "10:30", "10:30:15", "13:00"}},
      {"text by its characters; near-numbers and near-dates are text",
       {t("b"), t("あ"), t("B"), t("1,20"), t("2024/13/1"), t("a"), t("ア"), t("1.2.3")},
       {"1,20", "1.2.3", "2024/13/1", "B", "a", "b", "あ", "ア"}},
      {"classes in turn: numbers, dates, times, text, booleans, the missing group",
       {std::nullopt, CellView::boolean(false), t("z"), t("9:00"), t("2024-01-01"), t("5")},
       {"5", "2024-01-01", "9:00", "z", "FALSE", "(missing)"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texts_in(groups_of(c.cells), GroupOrder::ByValue), c.expected) << c.name;
  }
}

TEST(OrderedGroupIds, ByValueAsksTheRankingForTextOnlyAndKeepsFirstAppearanceOnTies) {
  const auto groups = groups_of({t("b"), t("10"), t("c"), t("a"), t("2"), t("B"), std::nullopt});
  std::vector<std::string_view> asked;
  // Reverse alphabetical, ignoring case: "B" ties with "b".
  const TextRanking reverse = [&](std::span<const std::string_view> texts) {
    asked.assign(texts.begin(), texts.end());
    std::vector<std::uint32_t> ranks;
    for (const std::string_view text : texts) ranks.push_back(static_cast<std::uint32_t>('z' - (text[0] | 0x20)));
    return ranks;
  };
  std::vector<std::string> shown;
  for (const std::size_t id : ordered_group_ids(groups, GroupOrder::ByValue, reverse))
    shown.push_back(groups[id].value ? text_form(*groups[id].value) : "(missing)");
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "10", "c", "b", "B", "a", "(missing)"}));
  EXPECT_EQ(asked, (std::vector<std::string_view>{"b", "c", "a", "B"}));
}

TEST(GroupSelection, CountsChosenGroupsAndRowsAndWhatARunSaves) {
  // a x1, b x3, c x2: 6 rows.
  const auto groups = groups_of({t("a"), t("b"), t("b"), t("c"), t("b"), t("c")});
  GroupSelection selection;
  selection.reset(groups);
  EXPECT_EQ(selection.total_rows(), 6u);
  // Nothing chosen: a run saves every row in either mode.
  EXPECT_EQ(rows_saved(selection, "delete"), 6u);
  EXPECT_EQ(rows_saved(selection, "keep"), 6u);

  selection.toggle(1);
  selection.set_chosen(2, true);
  selection.set_chosen(2, true);  // twice is once
  selection.set_chosen(9, true);  // out of range: ignored
  EXPECT_EQ(selection.chosen_ids(), (std::vector<long long>{1, 2}));
  EXPECT_EQ(selection.chosen_count(), 2u);
  EXPECT_EQ(selection.chosen_rows(), 5u);
  EXPECT_EQ(rows_saved(selection, "keep"), 5u);
  EXPECT_EQ(rows_saved(selection, "delete"), 1u);

  const std::vector<std::size_t> shown{0, 1};
  selection.invert(shown);  // a on, b off; c, not shown, stays
  EXPECT_EQ(selection.chosen_ids(), (std::vector<long long>{0, 2}));
  EXPECT_EQ(selection.chosen_rows(), 3u);
  selection.choose_all(shown);
  EXPECT_EQ(selection.chosen_ids(), (std::vector<long long>{0, 1, 2}));
  EXPECT_EQ(rows_saved(selection, "delete"), 0u);
  selection.clear();
  EXPECT_EQ(selection.chosen_count(), 0u);
  EXPECT_EQ(selection.chosen_rows(), 0u);

  selection.toggle(0);
  selection.reset(groups);  // a new grouping forgets every choice
  EXPECT_TRUE(selection.chosen_ids().empty());
}

}  // namespace
}  // namespace sorvane
