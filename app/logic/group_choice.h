#pragma once
// The one rule by which a run turns chosen groups into the table it saves,
// shared by the window (groups clicked in the lists) and sorvane-cli
// (groups named by --value and --missing), so the two cannot drift.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/group_selection.h"
#include "logic/row_filter_logic.h"

namespace sorvane {

// The groups one run works on.
struct GroupChoice {
  std::vector<long long> ids;  // ascending global ids
  // Nothing was asked for: the run saves the whole table unchanged,
  // whatever the mode. Values that name no group are still a request, which
  // keeps no row or deletes none.
  bool asks_nothing = true;
  std::vector<std::string> unmatched_texts;  // named texts no group holds, in the order given
};

// The groups chosen in the window's lists.
GroupChoice choice_of_selection(const GroupSelection& selection);

// The groups named by text: each group whose value's text form equals one of
// `texts`, and the group of missing cells when `missing`.
GroupChoice choice_by_texts(std::span<const ValueGroup> groups, std::span<const std::string> texts, bool missing);

// The table a run saves in `mode` ("delete" or "keep"). Throws
// InvalidArgument for another mode unless the choice asks nothing.
Table table_to_save(const Table& df, std::span<const ValueGroup> groups, const GroupChoice& choice,
                    std::string_view mode);

}  // namespace sorvane
