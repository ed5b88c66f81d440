#pragma once
// Which groups of a column are chosen, kept by global id so a choice
// survives whatever the lists show (a search, another order), with the
// running counts the summary line needs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "logic/row_filter_logic.h"

namespace sorvane {

class GroupSelection {
 public:
  // Forgets every choice and takes the groups' row counts.
  void reset(std::span<const ValueGroup> groups);

  std::size_t group_count() const { return rows_.size(); }
  bool is_chosen(std::size_t id) const { return id < flags_.size() && flags_[id] != 0; }
  // Ids out of range are ignored.
  void set_chosen(std::size_t id, bool chosen);
  void toggle(std::size_t id) { set_chosen(id, !is_chosen(id)); }
  void choose_all(std::span<const std::size_t> ids);
  void invert(std::span<const std::size_t> ids);
  void clear();

  std::size_t chosen_count() const { return chosen_count_; }
  // Rows of the chosen groups; groups share no rows, so no row counts twice.
  std::size_t chosen_rows() const { return chosen_rows_; }
  std::size_t total_rows() const { return total_rows_; }
  // Chosen ids in ascending order.
  std::vector<long long> chosen_ids() const;

 private:
  std::vector<std::uint8_t> flags_;
  std::vector<std::size_t> rows_;
  std::size_t chosen_count_ = 0;
  std::size_t chosen_rows_ = 0;
  std::size_t total_rows_ = 0;
};

// Rows a run would save in `mode` ("delete" or "keep"): the rows left after
// deleting, or the kept rows. With nothing asked for a run saves every row,
// whatever the mode; `asks_beyond_groups` (a loaded recipe's values the
// column lacks) is a request even with no group chosen.
std::size_t rows_saved(const GroupSelection& selection, std::string_view mode, bool asks_beyond_groups = false);

}  // namespace sorvane
