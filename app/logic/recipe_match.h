#pragma once
// Laying a saved filter (a recipe: a column, chosen values, the values the
// column held when it was made) over a new table: which column it means,
// which groups it chooses, and how the column's values have changed since.
// Values are text forms; an absent value stands for the empty cells.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/group_choice.h"
#include "logic/row_filter_logic.h"

namespace sorvane {

using ValueText = std::optional<std::string>;

// The position of the column the recipe names: the only column whose
// label's text form is `header`; where several have it, the one at the
// 1-based `position`, if its label is `header`. Throws LookupFailure naming
// the header otherwise.
std::size_t find_recipe_column(const Table& table, std::string_view header, std::size_t position);

// The groups whose text form is one of `values` (the empty cells' group for
// an absent value), as choice_by_texts chooses them.
GroupChoice choice_by_values(std::span<const ValueGroup> groups, std::span<const ValueText> values);

struct UnseenValue {
  ValueText value;
  std::size_t rows = 0;
  friend bool operator==(const UnseenValue&, const UnseenValue&) = default;
};

struct RecipeDifferences {
  // Values of the column that the recipe's column never held, in order of
  // first appearance: a run keeps their rows in "delete" mode and drops them
  // in "keep" mode, though nobody chose that.
  std::vector<UnseenValue> unseen;
  // Chosen values of the recipe that the column no longer holds, in the
  // recipe's order.
  std::vector<ValueText> missing;
  bool empty() const { return unseen.empty() && missing.empty(); }
};

// `groups`: the column's groups now; `seen`: its values when the recipe was
// made; `chosen`: the recipe's chosen values. Linear in the groups and
// values; values that share a text form count as one.
RecipeDifferences compare_with_recipe(std::span<const ValueGroup> groups, std::span<const ValueText> seen,
                                      std::span<const ValueText> chosen);

// The column's values as a recipe keeps them, in group order.
std::vector<ValueText> value_texts(std::span<const ValueGroup> groups);
// The values of the given groups, in the order of `ids`.
std::vector<ValueText> value_texts(std::span<const ValueGroup> groups, std::span<const long long> ids);

}  // namespace sorvane
