#pragma once
// The Japanese texts of the logic layer's failures, gathered so their
// wording reads in one place. Each returns the complete message.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::logic_messages {

// label: the column's label as text.
std::string no_such_column(std::string_view label);
std::string unknown_filter_mode(std::string_view mode);
// A recipe's column that the table lacks, or holds more than once elsewhere
// than at the recipe's 1-based position.
std::string recipe_column_missing(std::string_view header, std::size_t position);
std::string recipe_column_ambiguous(std::string_view header, std::size_t position, std::size_t count);

}  // namespace sorvane::logic_messages
