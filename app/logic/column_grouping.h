#pragma once
// How group_column_values groups a column: the rows are cut into parts, each
// part is grouped on a thread of its own, and the parts' groups are merged in
// row order, so the result is that of one pass. Exposed for tests, which
// force many parts on small tables.

#include <cstddef>
#include <vector>

#include "logic/row_filter_logic.h"

namespace sorvane {

// The number of parts a table of `rows` rows is grouped in: one per core,
// but only for tables large enough to gain from threads.
std::size_t grouping_parts(std::size_t rows);

// group_column_values on the column at position `column`, in `part_count`
// parts (at least one; at most one a row is used).
std::vector<ValueGroup> group_column_in_parts(const Table& df, std::size_t column, std::size_t part_count,
                                              JobProgress* progress);

}  // namespace sorvane
