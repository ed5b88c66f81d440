/*
 * Applies a saved choice of column values to a table whose columns and values may have changed
 * since. One function finds the column; the others work on its value groups, choosing groups,
 * reporting differences and merging a later choice back into the recipe's. Values are compared by
 * text form throughout, so groups with the same text count as one value, and nullopt stands for
 * the empty cells, distinct from an empty string.
 */
#include "logic/recipe_match.h"

#include <unordered_map>
#include <unordered_set>

#include "common/errors.h"
#include "logic/logic_messages.h"

namespace sorvane {
namespace {

ValueText text_of(const ValueGroup& group) {
  return group.value ? ValueText(text_form(*group.value)) : ValueText(std::nullopt);
}

}  // namespace

// A header found once wins wherever it stands, so a moved column is still matched; `position`
// (1-based) only decides between duplicates. With headers A, B, A, looking for A at position 3
// returns index 2, while position 2 throws the ambiguous failure. The range check comes first so
// that position 0 never indexes the labels.
std::size_t find_recipe_column(const Table& table, std::string_view header, std::size_t position) {
  const std::vector<Value>& labels = table.column_labels();
  std::size_t matches = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (text_form(labels[i]) != header) continue;
    if (matches++ == 0) first = i;
  }
  if (matches == 0) throw LookupFailure(logic_messages::recipe_column_missing(header, position));
  if (matches == 1) return first;
  if (position >= 1 && position <= labels.size() && text_form(labels[position - 1]) == header) return position - 1;
  throw LookupFailure(logic_messages::recipe_column_ambiguous(header, position, matches));
}

GroupChoice choice_by_values(std::span<const ValueGroup> groups, std::span<const ValueText> values) {
  std::vector<std::string> texts;
  bool empty_cells = false;
  for (const ValueText& value : values) {
    if (value) texts.push_back(*value);
    else empty_cells = true;
  }
  // Texts and empty cells travel apart because the text list has no way to say "empty".
  return choice_by_texts(groups, texts, empty_cells);
}

// Unseen values are those the column holds but `seen` lacks, in group order with their row counts;
// missing ones are chosen values the column lacks, in the order of `chosen`, each told once.
RecipeDifferences compare_with_recipe(std::span<const ValueGroup> groups, std::span<const ValueText> seen,
                                      std::span<const ValueText> chosen) {
  std::unordered_set<std::string_view> seen_texts;
  seen_texts.reserve(seen.size());
  bool seen_empty = false;
  for (const ValueText& value : seen) {
    if (value) seen_texts.insert(*value);
    else seen_empty = true;
  }
  // Which chosen values the column holds: the chosen text → found.
  std::unordered_map<std::string_view, bool> chosen_found;
  for (const ValueText& value : chosen)
    if (value) chosen_found.emplace(*value, false);
  bool empty_found = false;

  RecipeDifferences differences;
  std::unordered_map<std::string, std::size_t> unseen_at;  // a text form shared by groups is one value
  std::string text;
  for (const ValueGroup& group : groups) {
    if (!group.value) {
      empty_found = true;
      if (!seen_empty) differences.unseen.push_back({std::nullopt, group.indices.size()});
      continue;
    }
    text = text_form(*group.value);
    if (const auto it = chosen_found.find(text); it != chosen_found.end()) it->second = true;
    if (seen_texts.contains(text)) continue;
    // Keeps an index, not a pointer, since push_back may move the entries. A number 1 with 2 rows
    // and a text "1" with 3 rows give one entry of 5 rows.
    const auto [at, inserted] = unseen_at.try_emplace(text, differences.unseen.size());
    if (inserted) differences.unseen.push_back({text, 0});
    differences.unseen[at->second].rows += group.indices.size();
  }

  std::unordered_set<std::string_view> reported;
  bool empty_reported = false;
  for (const ValueText& value : chosen) {
    if (!value) {
      if (!empty_found && !empty_reported) differences.missing.push_back(std::nullopt);
      empty_reported = true;
    } else if (!chosen_found.at(*value) && reported.insert(*value).second) {
      differences.missing.push_back(*value);
    }
  }
  return differences;
}

RecipeRun apply_recipe(std::span<const ValueGroup> groups, std::span<const ValueText> chosen,
                       std::span<const ValueText> seen) {
  // The two spans have the same type but swap places between these calls, so the compiler would
  // not notice a mix-up.
  return {choice_by_values(groups, chosen), compare_with_recipe(groups, seen, chosen)};
}

// A recipe value is dropped only when the column holds it and it is no longer chosen; one the
// column lacks is kept, as the user could not have deselected it here. Newly chosen values follow.
// With recipe A, B, C, a column of A, B, D and A and D chosen, the result is A, C, D.
std::vector<ValueText> values_asked_after_recipe(std::span<const ValueGroup> groups,
                                                 std::span<const long long> chosen_ids,
                                                 std::span<const ValueText> recipe_chosen) {
  // Every text form of the column, with whether a group of it is chosen.
  std::unordered_map<std::string, bool> column_texts;
  column_texts.reserve(groups.size());
  bool column_has_empty = false;
  bool empty_chosen = false;
  for (const ValueGroup& group : groups) {
    if (group.value) column_texts.try_emplace(text_form(*group.value), false);
    else column_has_empty = true;
  }
  const std::vector<ValueText> chosen_now = value_texts(groups, chosen_ids);
  for (const ValueText& text : chosen_now) {
    // One chosen group is enough to mark a text that several groups share.
    if (text) column_texts[*text] = true;
    else empty_chosen = true;
  }

  std::vector<ValueText> asked;
  std::unordered_set<std::string> taken;
  bool empty_taken = false;
  const auto take = [&](const ValueText& value) {
    if (!value) {
      if (!empty_taken) asked.push_back(value);
      empty_taken = true;
    } else if (taken.insert(*value).second) {
      asked.push_back(value);
    }
  };
  for (const ValueText& value : recipe_chosen) {
    if (!value) {
      if (!column_has_empty || empty_chosen) take(value);
      continue;
    }
    const auto it = column_texts.find(*value);
    if (it == column_texts.end() || it->second) take(value);
  }
  for (const ValueText& value : chosen_now) take(value);
  return asked;
}

// One entry per group, so an index into the result is also the group's id.
std::vector<ValueText> value_texts(std::span<const ValueGroup> groups) {
  std::vector<ValueText> texts;
  texts.reserve(groups.size());
  for (const ValueGroup& group : groups) texts.push_back(text_of(group));
  return texts;
}

// Ids outside the groups are skipped, so the result can be shorter than `ids` and must not be
// paired with it by index; order and duplicates are kept.
std::vector<ValueText> value_texts(std::span<const ValueGroup> groups, std::span<const long long> ids) {
  std::vector<ValueText> texts;
  texts.reserve(ids.size());
  for (const long long id : ids)
    if (id >= 0 && static_cast<std::size_t>(id) < groups.size())
      texts.push_back(text_of(groups[static_cast<std::size_t>(id)]));
  return texts;
}

}  // namespace sorvane
