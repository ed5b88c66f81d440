#pragma once
// Where the rows of a filtered worksheet go: the rows of removed table rows
// disappear and every row below moves up, as when the rows are deleted in
// an office program. Rows count from 0.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sorvane::workbook {

class RowMap {
 public:
  // `header_row` is the sheet row of the table's labels; data row `label`
  // (0, 1, ...) is sheet row header_row + 1 + label. `kept` holds the kept
  // labels in ascending order, all below `data_rows`.
  RowMap(std::uint32_t header_row, std::uint32_t data_rows, const std::vector<std::uint32_t>& kept);

  bool removes_any() const { return removed_total_ > 0; }
  // The new row of `row`, or nothing when it is removed.
  std::optional<std::uint32_t> row(std::uint32_t row) const {
    if (removed(row)) return std::nullopt;
    return position(row);
  }
  // The new row of the first row at or after `row` that stays: where a
  // removed row's place goes.
  std::uint32_t position(std::uint32_t row) const {
    if (row <= header_row_) return row;
    const std::uint64_t label = std::uint64_t{row} - header_row_ - 1;
    if (label >= data_rows_) return row - removed_total_;
    return row - removed_before_[label];
  }
  // The first row at or after `row` that stays, in the old numbering.
  std::uint32_t first_kept(std::uint32_t row) const {
    while (removed(row)) ++row;
    return row;
  }
  // The rows [first, last] become [new first, new last], shrunk by the
  // removed rows; nothing when every row of it is removed.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> range(std::uint32_t first, std::uint32_t last) const {
    const std::uint32_t new_first = position(first);
    const std::uint64_t after = std::uint64_t{last} + 1;
    const std::uint64_t new_after = after > header_row_ + std::uint64_t{data_rows_}
                                        ? after - removed_total_
                                        : position(static_cast<std::uint32_t>(after));
    if (new_after <= new_first) return std::nullopt;
    return std::pair{new_first, static_cast<std::uint32_t>(new_after - 1)};
  }

 private:
  bool removed(std::uint32_t row) const {
    if (row <= header_row_) return false;
    const std::uint64_t label = std::uint64_t{row} - header_row_ - 1;
    return label < data_rows_ && removed_before_[label + 1] != removed_before_[label];
  }

  std::uint32_t header_row_;
  std::uint32_t data_rows_;
  std::uint32_t removed_total_ = 0;
  std::vector<std::uint32_t> removed_before_;  // by label, data_rows_ + 1 entries
};

inline RowMap::RowMap(std::uint32_t header_row, std::uint32_t data_rows, const std::vector<std::uint32_t>& kept)
    : header_row_(header_row), data_rows_(data_rows), removed_before_(std::size_t{data_rows} + 1) {
  std::size_t next = 0;
  std::uint32_t removed = 0;
  for (std::uint32_t label = 0; label < data_rows; ++label) {
    removed_before_[label] = removed;
    if (next < kept.size() && kept[next] == label) ++next;
    else ++removed;
  }
  removed_before_[data_rows] = removed;
  removed_total_ = removed;
}

}  // namespace sorvane::workbook
