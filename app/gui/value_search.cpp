#include "gui/value_search.h"

#include <QStringMatcher>

#include "gui/qt_conversions.h"

namespace sorvane {

namespace {

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Folds text straight into the buffer; ASCII, the common case, needs neither
// normalization nor a temporary.
void append_folded(std::string_view text, QString& out) {
  if (is_ascii(text)) {
    for (const char c : text) out.append(QLatin1Char(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c));
    return;
  }
  out.append(fold_for_search(to_qstring(text)));
}

}  // namespace

QString fold_for_search(const QString& text) {
  return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QString searchable_text(const ValueGroup& group) {
  return group.value ? to_qstring(text_form(*group.value)) : QStringLiteral("(空欄)");
}

ValueSearchIndex::ValueSearchIndex(std::span<const ValueGroup> groups) {
  starts_.reserve(groups.size() + 1);
  for (const ValueGroup& group : groups) {
    starts_.push_back(folded_.size());
    if (group.value) {
      if (const auto* held = std::get_if<std::string>(&*group.value)) {
        append_folded(*held, folded_);
      } else {
        append_folded(text_form(*group.value), folded_);
      }
    } else {
      folded_.append(fold_for_search(QStringLiteral("(空欄)")));
    }
  }
  starts_.push_back(folded_.size());
  folded_.squeeze();
}

std::vector<std::uint8_t> ValueSearchIndex::matches(const QString& needle) const {
  const std::size_t n = size();
  std::vector<std::uint8_t> found(n, 0);
  const QStringMatcher matcher(needle, Qt::CaseSensitive);
  const qsizetype length = needle.size();
  std::size_t group = 0;
  qsizetype from = 0;
  // Leftmost match from `from`; the group holding its start is found by
  // walking forward, since matches only move right. A match that runs past
  // its group's end belongs to no group, so the search goes on one further.
  while (group < n) {
    const qsizetype at = matcher.indexIn(folded_, from);
    if (at < 0) break;
    while (group < n && starts_[group + 1] <= at) ++group;
    if (group >= n) break;
    if (at + length <= starts_[group + 1]) {
      found[group] = 1;
      from = starts_[group + 1];
      ++group;
    } else {
      from = at + 1;
    }
  }
  return found;
}

std::vector<std::size_t> ValueSearchIndex::filter(std::span<const std::size_t> ordered_ids,
                                                  const QString& query) const {
  const QString needle = fold_for_search(query);
  if (needle.isEmpty()) return {ordered_ids.begin(), ordered_ids.end()};
  const std::vector<std::uint8_t> found = matches(needle);
  std::vector<std::size_t> shown;
  for (const std::size_t id : ordered_ids) {
    if (id < found.size() && found[id] != 0) shown.push_back(id);
  }
  return shown;
}

}  // namespace sorvane
