#pragma once
// The Japanese texts of the logic layer's failures, gathered so their
// wording reads in one place. Each returns the complete message.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::logic_messages {

// label: the column's label as text.
std::string no_such_column(std::string_view label);
// positions: 0-based; told as 1-based 「1 列目・3 列目」.
std::string ambiguous_column(std::string_view label, const std::vector<std::size_t>& positions);
// number: 1-based, as the user gave it.
std::string no_column_number(long long number, std::size_t column_count);
std::string unknown_filter_mode(std::string_view mode);
// A recipe's column that the table lacks, or holds more than once elsewhere
// than at the recipe's 1-based position.
std::string recipe_column_missing(std::string_view header, std::size_t position);
std::string recipe_column_ambiguous(std::string_view header, std::size_t position, std::size_t count);

// The value lists' texts (also `sorvane-cli groups`' "shown").
std::string empty_value();  // 「(空欄)」, the group of empty cells
// 「1.23 ［1.2341］」: a value as shown, with its plain value.
std::string with_plain_value(std::string_view shown, std::string_view plain);
// The name a column without a header goes by: 「(3 列目・見出しなし)」, for
// the 0-based position 2.
std::string unnamed_column(std::size_t position);

}  // namespace sorvane::logic_messages
