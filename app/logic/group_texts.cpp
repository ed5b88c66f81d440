#include "logic/group_texts.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "logic/logic_messages.h"

namespace sorvane {

std::string mark_line_breaks(std::string_view text) {
  constexpr std::string_view kMark = "\u23CE";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kMark;
    } else if (c == '\xE2' && (text.substr(i, 3) == "\u2028" || text.substr(i, 3) == "\u2029")) {
      out += kMark;
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string GroupTexts::formatted(const ValueGroup& group) const {
  if (!group.value) return logic_messages::empty_value();
  const std::optional<RowLabel> first_row =
      group.indices.empty() ? std::nullopt : std::optional<RowLabel>(group.indices[0]);
  return texts_.shown_text(*group.value, first_row);
}

std::string GroupTexts::marked(const ValueGroup& group) const { return mark_line_breaks(formatted(group)); }

GroupTexts::GroupTexts(ColumnTexts texts, std::span<const ValueGroup> groups) : texts_(std::move(texts)) {
  // Groups of a column without formats read as their text forms, which
  // differ between groups (or are the same plain value, which adding
  // cannot tell apart: the text "1" and the number 1).
  if (!texts_.has_formats()) return;
  // Alike texts found by hash, so that no text is kept per group.
  std::vector<std::pair<std::size_t, std::size_t>> hashes(groups.size());  // hash, id
  for (std::size_t id = 0; id < groups.size(); ++id) hashes[id] = {std::hash<std::string>{}(marked(groups[id])), id};
  std::sort(hashes.begin(), hashes.end());
  for (std::size_t begin = 0; begin < hashes.size();) {
    std::size_t end = begin + 1;
    while (end < hashes.size() && hashes[end].first == hashes[begin].first) ++end;
    if (end - begin > 1) {
      std::vector<std::pair<std::string, std::size_t>> run;  // shown text, id
      for (std::size_t i = begin; i < end; ++i) run.emplace_back(marked(groups[hashes[i].second]), hashes[i].second);
      std::sort(run.begin(), run.end());
      for (std::size_t i = 0; i < run.size(); ++i) {
        const bool alike =
            (i > 0 && run[i - 1].first == run[i].first) || (i + 1 < run.size() && run[i + 1].first == run[i].first);
        const ValueGroup& group = groups[run[i].second];
        // A group already shown as its plain value is told apart by the others' additions.
        if (alike && group.value && mark_line_breaks(text_form(*group.value)) != run[i].first)
          plain_added_.push_back(run[i].second);
      }
    }
    begin = end;
  }
  std::sort(plain_added_.begin(), plain_added_.end());
}

std::string GroupTexts::shown(const ValueGroup& group, std::size_t id) const {
  std::string text = marked(group);
  if (std::binary_search(plain_added_.begin(), plain_added_.end(), id))
    text = logic_messages::with_plain_value(text, mark_line_breaks(text_form(*group.value)));
  return text;
}

}  // namespace sorvane
