#pragma once
// The orders in which the groups of a column can be shown. Grouping keeps
// first appearance; these give other orders as permutations of global ids,
// so a chosen group keeps its id whatever order it is shown in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "logic/row_filter_logic.h"
#include "table/text_readings.h"

namespace sorvane {

enum class GroupOrder {
  FirstAppearance,  // global-id order, as grouped
  MostRows,         // most rows first; equal counts in first-appearance order
  ByValue,          // numbers by value, then dates and times, then text, then the missing group
};

// The order in which people read texts, as one rank per text (equal ranks
// for texts that read alike); the window gives Japanese collation.
using TextRanking = std::function<std::vector<std::uint32_t>(std::span<const std::string_view> texts)>;

// Global ids of `groups` in the given order. ByValue sorts numbers (also
// text such as "1,200" or "-3.5") by value, dates and date-times (also text
// such as "2024/1/5", "2024-01-05 9:30" or "2024年1月5日") by time, times of
// day ("9:05") by time, and any other text by `rank_texts`, without one by
// its characters (code points); equal keys keep first appearance.
std::vector<std::size_t> ordered_group_ids(std::span<const ValueGroup> groups, GroupOrder order,
                                           const TextRanking& rank_texts = {});

// The order the window and sorvane-cli show: ordered_group_ids with text in
// Japanese dictionary order (japanese_text_ranks), each text read as the
// workbook reads it (`workbook_readings`, may be null) or else as the
// reading dictionary does; without a dictionary, kanji that the workbook
// gives no reading come after kana by character. Safe on a worker thread.
std::vector<std::size_t> display_order(std::span<const ValueGroup> groups, GroupOrder order,
                                       const TextReadings* workbook_readings = nullptr);

}  // namespace sorvane
