#pragma once
// Grouping a column's rows by value and deleting or keeping rows by label.
// Knows neither windows nor files, so any front end can reuse it.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace sorvane {

class JobProgress;

// Row labels of one group: a read-only view into storage shared by all the
// groups of one grouping, so a million groups cost no million allocations.
class RowLabels {
 public:
  RowLabels() = default;
  // `storage` points at the first label of the shared buffer and owns it.
  RowLabels(std::shared_ptr<const RowLabel> storage, std::size_t offset, std::size_t count)
      : storage_(std::move(storage)), offset_(offset), count_(count) {}
  explicit RowLabels(std::vector<RowLabel> labels) : count_(labels.size()) {
    auto owner = std::make_shared<const std::vector<RowLabel>>(std::move(labels));
    storage_ = std::shared_ptr<const RowLabel>(owner, owner->data());
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const RowLabel* begin() const { return storage_ ? storage_.get() + offset_ : nullptr; }
  const RowLabel* end() const { return begin() + count_; }
  RowLabel operator[](std::size_t i) const { return begin()[i]; }
  std::vector<RowLabel> to_vector() const { return {begin(), end()}; }

 private:
  std::shared_ptr<const RowLabel> storage_;
  std::size_t offset_ = 0;
  std::size_t count_ = 0;
};

// One distinct value of a column and the labels of its rows, in row order.
// `value` is the first such cell as the table holds it; absent for the
// group of missing cells.
struct ValueGroup {
  std::optional<Value> value;
  RowLabels indices;
};

// Groups the rows of the column at position `column` by value, in order of
// first appearance. Missing cells form one group; numbers are equal across
// integer and floating (1 and 1.0 are one group); booleans are values of
// their own (TRUE is not 1); a date equals the date-time at midnight of
// that day; text never equals a number.
// Throws LookupFailure for a position past the last column.
// With a progress, counts the rows grouped and stops with JobCancelled once
// it asks to.
std::vector<ValueGroup> group_column_values(const Table& df, std::size_t column, JobProgress* progress = nullptr);

// The same for the one column labelled `column_name`. Throws LookupFailure
// "列が存在しません: {column_name}", or naming the positions when several
// columns carry that label.
std::vector<ValueGroup> group_column_values(const Table& df, const Value& column_name, JobProgress* progress = nullptr);

// The row labels of the groups at the given positions, in the order given;
// ids out of range are skipped, an id given twice contributes twice.
std::vector<RowLabel> collect_indices_by_global_ids(std::span<const ValueGroup> groups,
                                                    std::span<const long long> selected_global_ids);

// A new table without ("delete") or with only ("keep") the rows whose labels
// are in target_indices, in df's row order and with df's row labels.
// Throws InvalidArgument "不正なモードです: {mode}" for any other mode.
Table apply_row_filter(const Table& df, std::span<const RowLabel> target_indices, std::string_view mode);

}  // namespace sorvane
