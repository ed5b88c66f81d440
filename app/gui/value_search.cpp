#include "gui/value_search.h"

#include <QThreadPool>
#include <cstring>

#include "common/ascii.h"
#include "gui/gui_messages.h"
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
    for (const char c : text) out.append(QLatin1Char(ascii_lower(c)));
    return;
  }
  out.append(fold_for_search(to_qstring(text)));
}

// Stands between a group's two forms. No query holds it (filter drops it),
// so no match runs from one form into the other.
constexpr QChar kApart(0xFFFF);

}  // namespace

QString fold_for_search(const QString& text) { return text.normalized(QString::NormalizationForm_KC).toCaseFolded(); }

ValueSearchIndex::ValueSearchIndex(std::span<const ValueGroup> groups, const GroupTexts& texts) {
  starts_.reserve(groups.size() + 1);
  std::string canonical;
  for (std::size_t id = 0; id < groups.size(); ++id) {
    const ValueGroup& group = groups[id];
    starts_.push_back(folded_.size());
    if (group.value) {
      const auto* held = std::get_if<std::string>(&*group.value);
      if (!held) canonical = text_form(*group.value);
      const std::string_view text = held ? std::string_view(*held) : std::string_view(canonical);
      append_folded(text, folded_);
      if (texts.has_formats()) {
        const std::string shown = texts.shown(group, id);
        if (shown != text) {
          folded_.append(kApart);
          append_folded(shown, folded_);
        }
      }
    } else {
      folded_.append(fold_for_search(to_qstring(gui_messages::empty_value())));
    }
  }
  starts_.push_back(folded_.size());
  folded_.squeeze();
}

const std::vector<std::uint8_t>& ValueSearchIndex::matches(const QString& needle, std::size_t& found_count) const {
  const std::size_t n = size();
  std::vector<std::uint8_t>& found = found_;
  found.assign(n, 0);
  found_count = 0;
  const QStringView haystack(folded_);
  const QChar first = needle.front();
  const char16_t* rest = reinterpret_cast<const char16_t*>(needle.constData()) + 1;
  const std::size_t rest_bytes = static_cast<std::size_t>(needle.size() - 1) * sizeof(char16_t);
  const qsizetype length = needle.size();
  std::size_t group = 0;
  qsizetype from = 0;
  // Candidates are the places of the needle's first character (a vectorized
  // search in Qt); the rest is compared in place. The group holding a match
  // is found by walking forward, since matches only move right, and a match
  // ends the search in its group. A match that runs past its group's end
  // belongs to no group.
  while (group < n) {
    const qsizetype at = haystack.indexOf(first, from);
    if (at < 0 || at + length > haystack.size()) break;
    if (std::memcmp(haystack.utf16() + at + 1, rest, rest_bytes) != 0) {
      from = at + 1;
      continue;
    }
    while (group < n && starts_[group + 1] <= at) ++group;
    if (group >= n) break;
    if (at + length <= starts_[group + 1]) {
      found[group] = 1;
      ++found_count;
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
  const QString needle = fold_for_search(query).remove(kApart);
  if (needle.isEmpty()) return {ordered_ids.begin(), ordered_ids.end()};
  std::size_t found_count = 0;
  const std::vector<std::uint8_t>& found = matches(needle, found_count);
  std::vector<std::size_t> shown;
  shown.reserve(found_count);
  for (const std::size_t id : ordered_ids) {
    if (id < found.size() && found[id] != 0) shown.push_back(id);
  }
  return shown;
}

std::shared_future<std::shared_ptr<const ValueSearchIndex>> make_search_index_in_background(
    std::shared_ptr<const std::vector<ValueGroup>> groups, std::shared_ptr<const GroupTexts> texts) {
  auto promise = std::make_shared<std::promise<std::shared_ptr<const ValueSearchIndex>>>();
  std::shared_future<std::shared_ptr<const ValueSearchIndex>> index = promise->get_future().share();
  // Qt's global pool is waited for when the application ends, so no fold
  // outlives the program. The groups are shared and never changed.
  QThreadPool::globalInstance()->start([promise, groups = std::move(groups), texts = std::move(texts)] {
    try {
      promise->set_value(std::make_shared<const ValueSearchIndex>(*groups, texts ? *texts : GroupTexts()));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return index;
}

}  // namespace sorvane
