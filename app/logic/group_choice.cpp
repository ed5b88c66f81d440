#include "logic/group_choice.h"

namespace sorvane {

GroupChoice choice_of_selection(const GroupSelection& selection) {
  GroupChoice choice;
  choice.ids = selection.chosen_ids();
  choice.asks_nothing = choice.ids.empty();
  return choice;
}

GroupChoice choice_by_texts(std::span<const ValueGroup> groups, std::span<const std::string> texts, bool missing) {
  GroupChoice choice;
  choice.asks_nothing = texts.empty() && !missing;
  if (choice.asks_nothing) return choice;
  std::vector<bool> text_matched(texts.size(), false);
  std::string text;
  for (std::size_t id = 0; id < groups.size(); ++id) {
    bool take = false;
    if (!groups[id].value) {
      take = missing;
    } else {
      text = text_form(*groups[id].value);
      for (std::size_t t = 0; t < texts.size(); ++t)
        if (texts[t] == text) take = text_matched[t] = true;
    }
    if (take) choice.ids.push_back(static_cast<long long>(id));
  }
  for (std::size_t t = 0; t < texts.size(); ++t)
    if (!text_matched[t]) choice.unmatched_texts.push_back(texts[t]);
  return choice;
}

Table table_to_save(const Table& df, std::span<const ValueGroup> groups, const GroupChoice& choice,
                    std::string_view mode) {
  if (choice.asks_nothing) return df;  // a Table is never changed in place, so the copy shares its cells
  return apply_row_filter(df, collect_indices_by_global_ids(groups, choice.ids), mode);
}

}  // namespace sorvane
