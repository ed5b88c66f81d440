#pragma once
// Finding values by part of their text: every group's text form, and the
// text its column shows it as where that differs (2024/01/01 beside
// 2024-01-01, 500,000 beside 500000), folded once (NFKC, then case folding,
// so ｶﾀｶﾅ finds カタカナ and ＡＢＣ finds abc), kept in one buffer, so each
// search is one linear scan.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "logic/group_texts.h"
#include "logic/row_filter_logic.h"

namespace sorvane {

// The form both the values and the search text are compared in.
QString fold_for_search(const QString& text);

class ValueSearchIndex {
 public:
  ValueSearchIndex() = default;
  // A group is found by its value's text form and by `texts`' form of it,
  // or by "(空欄)" for the missing group, as its line shows it.
  explicit ValueSearchIndex(std::span<const ValueGroup> groups, const GroupTexts& texts = {});

  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  // The ids among `ordered_ids` whose folded text contains the folded
  // `query`, in the given order; all of them for an empty query.
  std::vector<std::size_t> filter(std::span<const std::size_t> ordered_ids, const QString& query) const;

 private:
  // One flag per group: does its folded text contain `needle` (not empty)?
  const std::vector<std::uint8_t>& matches(const QString& needle, std::size_t& found_count) const;

  QString folded_;                 // every folded text, one after another; a group's two forms apart by kApart
  std::vector<qsizetype> starts_;  // where text i starts; one more entry for the end
  // The flags of the last search, kept so each keystroke reuses their memory
  // (fresh pages cost more than the scan). Searches run on one thread.
  mutable std::vector<std::uint8_t> found_;
};

// Folds the groups' texts on a worker thread, so a search right after
// grouping does not wait for a million values to be folded; get() waits for
// the rest of the work if a search comes sooner.
std::shared_future<std::shared_ptr<const ValueSearchIndex>> make_search_index_in_background(
    std::shared_ptr<const std::vector<ValueGroup>> groups, std::shared_ptr<const GroupTexts> texts = nullptr);

}  // namespace sorvane
