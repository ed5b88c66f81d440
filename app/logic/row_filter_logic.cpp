#include "logic/row_filter_logic.h"

#include <string>

#include "common/errors.h"
#include "logic/column_choice.h"
#include "logic/column_grouping.h"
#include "logic/logic_messages.h"

namespace sorvane {

std::vector<ValueGroup> group_column_values(const Table& df, std::size_t column, JobProgress* progress) {
  if (column >= df.column_count())
    throw LookupFailure(logic_messages::no_column_number(static_cast<long long>(column) + 1, df.column_count()));
  return group_column_in_parts(df, column, grouping_parts(df.row_count()), progress);
}

std::vector<ValueGroup> group_column_values(const Table& df, const Value& column_name, JobProgress* progress) {
  return group_column_values(df, column_labelled(df, text_form(column_name)), progress);
}

std::vector<RowLabel> collect_indices_by_global_ids(std::span<const ValueGroup> groups,
                                                    std::span<const long long> selected_global_ids) {
  std::vector<RowLabel> result;
  const auto n = static_cast<long long>(groups.size());
  for (long long id : selected_global_ids) {
    if (id < 0 || id >= n) continue;
    const RowLabels& labels = groups[static_cast<std::size_t>(id)].indices;
    result.insert(result.end(), labels.begin(), labels.end());
  }
  return result;
}

Table apply_row_filter(const Table& df, std::span<const RowLabel> target_indices, std::string_view mode) {
  bool keep;
  if (mode == "delete") keep = false;
  else if (mode == "keep") keep = true;
  else throw InvalidArgument(logic_messages::unknown_filter_mode(mode));

  // Row labels are below row_label_bound(), so a flag per label serves as
  // the set; labels no row carries are ignored.
  std::vector<std::uint8_t> targeted(df.row_label_bound(), 0);
  for (RowLabel label : target_indices)
    if (label < targeted.size()) targeted[label] = 1;

  std::vector<std::uint8_t> flags(df.row_count());
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = targeted[static_cast<std::size_t>(df.row_label(i))];
  return df.select_rows(flags, keep);
}

}  // namespace sorvane
