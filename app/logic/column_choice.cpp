#include "logic/column_choice.h"

#include <unordered_map>
#include <unordered_set>

#include "common/errors.h"
#include "logic/logic_messages.h"

namespace sorvane {

std::vector<std::size_t> columns_labelled(const Table& df, std::string_view text) {
  std::vector<std::size_t> positions;
  const std::vector<Value>& labels = df.column_labels();
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (text_form(labels[i]) == text) positions.push_back(i);
  return positions;
}

std::vector<std::string> distinct_column_names(const std::vector<Value>& labels) {
  std::vector<std::string> names;
  names.reserve(labels.size());
  std::unordered_map<std::string, std::size_t> seen;  // text → columns so far
  for (const Value& label : labels) {
    std::string name = text_form(label);
    names.push_back(name.empty() ? logic_messages::unnamed_column(names.size()) : std::move(name));
    ++seen[names.back()];
  }
  std::unordered_set<std::string> taken;
  for (const std::string& name : names) taken.insert(name);
  std::unordered_map<std::string, std::size_t> next_number;
  std::unordered_set<std::string> first_kept;
  for (std::string& name : names) {
    if (seen[name] == 1 || first_kept.insert(name).second) continue;
    std::size_t& number = next_number.try_emplace(name, 2).first->second;
    std::string candidate;
    do {
      candidate = name + " (" + std::to_string(number++) + ")";
    } while (taken.contains(candidate));
    taken.insert(candidate);
    name = std::move(candidate);
  }
  return names;
}

std::size_t column_labelled(const Table& df, std::string_view text) {
  const std::vector<std::size_t> positions = columns_labelled(df, text);
  if (positions.empty()) throw LookupFailure(logic_messages::no_such_column(text));
  if (positions.size() > 1) throw LookupFailure(logic_messages::ambiguous_column(text, positions));
  return positions.front();
}

}  // namespace sorvane
