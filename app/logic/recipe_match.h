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

// A recipe laid over a column's groups, the same way in the window and in
// sorvane-cli: the groups its chosen values name, and what changed since it
// was made (`seen`: the column's values then). A chosen value the column
// lacks still asks, so a keep of such values alone keeps no row (and a
// delete deletes none); only a recipe that chose nothing asks nothing.
struct RecipeRun {
  GroupChoice choice;
  RecipeDifferences differences;
};
RecipeRun apply_recipe(std::span<const ValueGroup> groups, std::span<const ValueText> chosen,
                       std::span<const ValueText> seen);

// The values a run asks for when a recipe's `recipe_chosen` was laid over
// the lists and `chosen_ids` are chosen now: the recipe's values in its
// order, each of the column's while one of its groups stays chosen, each the
// column lacks always (the lists cannot show it to be unchosen), then the
// groups chosen besides, in group order. Untouched lists give the recipe's
// own values, so saving the recipe of that run keeps them.
std::vector<ValueText> values_asked_after_recipe(std::span<const ValueGroup> groups,
                                                 std::span<const long long> chosen_ids,
                                                 std::span<const ValueText> recipe_chosen);

// The column's values as a recipe keeps them, in group order.
std::vector<ValueText> value_texts(std::span<const ValueGroup> groups);
// The values of the given groups, in the order of `ids`.
std::vector<ValueText> value_texts(std::span<const ValueGroup> groups, std::span<const long long> ids);

}  // namespace sorvane
