#include "logic/group_selection.h"

namespace sorvane {

void GroupSelection::reset(std::span<const ValueGroup> groups) {
  flags_.assign(groups.size(), 0);
  rows_.resize(groups.size());
  total_rows_ = 0;
  for (std::size_t id = 0; id < groups.size(); ++id) {
    rows_[id] = groups[id].indices.size();
    total_rows_ += rows_[id];
  }
  chosen_count_ = 0;
  chosen_rows_ = 0;
}

void GroupSelection::set_chosen(std::size_t id, bool chosen) {
  if (id >= flags_.size() || (flags_[id] != 0) == chosen) return;
  flags_[id] = chosen ? 1 : 0;
  if (chosen) {
    ++chosen_count_;
    chosen_rows_ += rows_[id];
  } else {
    --chosen_count_;
    chosen_rows_ -= rows_[id];
  }
}

void GroupSelection::choose_all(std::span<const std::size_t> ids) {
  for (const std::size_t id : ids) set_chosen(id, true);
}

void GroupSelection::invert(std::span<const std::size_t> ids) {
  for (const std::size_t id : ids) toggle(id);
}

void GroupSelection::clear() {
  flags_.assign(flags_.size(), 0);
  chosen_count_ = 0;
  chosen_rows_ = 0;
}

std::vector<long long> GroupSelection::chosen_ids() const {
  std::vector<long long> ids;
  ids.reserve(chosen_count_);
  for (std::size_t id = 0; id < flags_.size(); ++id) {
    if (flags_[id] != 0) ids.push_back(static_cast<long long>(id));
  }
  return ids;
}

std::size_t rows_saved(const GroupSelection& selection, std::string_view mode, bool asks_beyond_groups) {
  if (selection.chosen_count() == 0 && !asks_beyond_groups) return selection.total_rows();
  if (mode == "keep") return selection.chosen_rows();
  return selection.total_rows() - selection.chosen_rows();
}

}  // namespace sorvane
