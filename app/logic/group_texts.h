#pragma once
// The texts the value lists show for the groups of one column, made in one
// place for the window and `sorvane-cli groups`: each value as its first
// cell's number format shows it, its line breaks as ⏎ so a line stays one
// line, and, where two groups would read alike (1.234 and 1.2341 under
// "0.00"), the plain value added (「1.23 ［1.2341］」) so no two lines of a
// column look the same.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/row_filter_logic.h"
#include "table/number_format/column_texts.h"

namespace sorvane {

// The text with each line break (CR LF, CR, LF, U+2028, U+2029) as one ⏎.
std::string mark_line_breaks(std::string_view text);

class GroupTexts {
 public:
  GroupTexts() = default;
  // For a column whose values may be shown otherwise than in their text
  // form, every group's value is shown once here to find the groups that
  // would read alike; a column without formats costs nothing per group.
  GroupTexts(ColumnTexts texts, std::span<const ValueGroup> groups);

  // The value as its first cell's format shows it, line breaks as they are;
  // "(空欄)" for the missing group.
  std::string formatted(const ValueGroup& group) const;
  // The text the lists show for `group`, the group with id `id` of the
  // groups given: formatted, line breaks marked, the plain value added
  // where another group would read the same.
  std::string shown(const ValueGroup& group, std::size_t id) const;
  // True when some value may be shown otherwise than in its text form.
  bool has_formats() const { return texts_.has_formats(); }

 private:
  // formatted with line breaks marked.
  std::string marked(const ValueGroup& group) const;

  ColumnTexts texts_;
  std::vector<std::size_t> plain_added_;  // ids whose line adds the plain value, ascending
};

}  // namespace sorvane
