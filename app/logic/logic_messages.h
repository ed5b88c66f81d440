#pragma once
// The Japanese texts of the logic layer's failures, gathered so their
// wording reads in one place. Each returns the complete message.

#include <string>
#include <string_view>

namespace sorvane::logic_messages {

// label: the column's label as text.
std::string no_such_column(std::string_view label);
std::string unknown_filter_mode(std::string_view mode);

}  // namespace sorvane::logic_messages
