#include "gui/value_order.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>

namespace sorvane {

std::vector<std::uint32_t> japanese_text_ranks(std::span<const std::string_view> texts) {
  // Made here, not shared: a collator is not safe to use from two threads.
  QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
  // Sort keys once per text, so the sort compares bytes, not texts.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(texts.size());
  for (const std::string_view text : texts)
    keys.push_back(collator.sortKey(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
  std::vector<std::uint32_t> by_order(texts.size());
  std::iota(by_order.begin(), by_order.end(), std::uint32_t{0});
  std::stable_sort(by_order.begin(), by_order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<std::uint32_t> ranks(texts.size());
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < by_order.size(); ++i) {
    if (i > 0 && keys[by_order[i - 1]].compare(keys[by_order[i]]) != 0) ++rank;
    ranks[by_order[i]] = rank;
  }
  return ranks;
}

std::vector<std::size_t> display_order(std::span<const ValueGroup> groups, GroupOrder order) {
  return ordered_group_ids(groups, order, japanese_text_ranks);
}

}  // namespace sorvane
