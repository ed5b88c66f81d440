#include "logic/column_grouping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/job_progress.h"

namespace sorvane {
namespace {

Table typed_column(const std::vector<CellView>& cells) {
  TableBuilder b(1);
  b.set_column_labels({std::string("c")});
  for (const CellView& c : cells) b.column(0).append(c);
  return std::move(b).build();
}

struct Grouped {
  std::vector<std::optional<Value>> values;
  std::vector<std::vector<RowLabel>> labels;
  bool operator==(const Grouped&) const = default;
};

Grouped grouped(const Table& t, std::size_t parts) {
  Grouped g;
  for (const ValueGroup& group : group_column_in_parts(t, 0, parts, nullptr)) {
    g.values.push_back(group.value);
    g.labels.push_back(group.indices.to_vector());
  }
  return g;
}

// Cells whose equal keys fall in different parts: a date and the date-time at
// its midnight, 1 and 1.0 and TRUE, long texts that share the slot's prefix,
// missing cells and NaN, and values that first appear only in a late part.
std::vector<CellView> mixed_cells() {
  static const std::string long_a = std::string(30, 'p') + "a";
  static const std::string long_b = std::string(30, 'p') + "b";
  const std::int32_t day = days_from_civil(2024, 1, 5);
  const std::int64_t midnight = std::int64_t{day} * 86400;
  std::vector<CellView> cells = {
      CellView::date(Date{day}),
      CellView::text(long_a),
      CellView::missing(),
      CellView::integer(1),
      CellView::text("1"),
      CellView::text(""),
      CellView::date_time(DateTime{midnight}),
      CellView::floating(1.0),
      CellView::text(long_b),
      CellView::floating(std::nan("")),
      CellView::boolean(true),
      CellView::text(long_a),
      CellView::floating(-0.0),
      CellView::integer(0),
      CellView::text("late"),
      CellView::duration(Duration{60}),
      CellView::time_of_day(TimeOfDay{60}),
      CellView::text(long_b),
  };
  for (int i = 0; i < 40; ++i) cells.push_back(CellView::integer(i % 13));
  cells.push_back(CellView::text("last"));
  return cells;
}

// Grouping in parts must give what one pass gives, whatever the cut.
TEST(GroupColumnInParts, EveryCutGivesTheOnePassGroups) {
  const Table mixed = typed_column(mixed_cells());
  std::vector<std::uint8_t> every_third(mixed.row_count(), 0);
  for (std::size_t i = 0; i < every_third.size(); i += 3) every_third[i] = 1;
  const Table filtered = mixed.select_rows(every_third, false);
  std::vector<CellView> all_missing(9, CellView::missing());
  const Table missing_only = typed_column(all_missing);

  for (const Table* table : {&mixed, &filtered, &missing_only}) {
    const Grouped one_pass = grouped(*table, 1);
    for (std::size_t parts : {2u, 3u, 4u, 7u, 1000u}) {
      SCOPED_TRACE(testing::Message() << table->row_count() << " rows in " << parts << " parts");
      EXPECT_EQ(grouped(*table, parts), one_pass);
    }
  }
  // The date comes first and represents the date-times at its midnight.
  const Grouped one_pass = grouped(mixed, 1);
  EXPECT_EQ(one_pass.values.front(), Value(Date{days_from_civil(2024, 1, 5)}));
  EXPECT_EQ(one_pass.labels.front(), (std::vector<RowLabel>{0, 6}));
}

TEST(GroupColumnInParts, ProgressEndsBusyAndCancelStopsEveryPart) {
  const Table t = typed_column(mixed_cells());
  JobProgress progress;
  progress.set_done(12345);  // left over from reading the file
  (void)group_column_in_parts(t, 0, 3, &progress);
  // After counting, merging the parts has no count of its own: the bar turns
  // busy rather than standing full.
  EXPECT_EQ(progress.total(), 0u);

  JobProgress cancelled;
  cancelled.request_cancel();
  EXPECT_THROW((void)group_column_in_parts(t, 0, 3, &cancelled), JobCancelled);
}

}  // namespace
}  // namespace sorvane
