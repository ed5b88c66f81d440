#pragma once
// The orders the value lists show, with text in 値の順 in Japanese
// collation (kana in 五十音 order, kanji as Japanese dictionaries list them,
// full- and half-width forms side by side).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "logic/group_order.h"

namespace sorvane {

// One rank per text in Japanese collation (QCollator, ICU underneath);
// texts that collate equal share a rank.
std::vector<std::uint32_t> japanese_text_ranks(std::span<const std::string_view> texts);

// ordered_group_ids with Japanese collation for text. Safe on a worker thread.
std::vector<std::size_t> display_order(std::span<const ValueGroup> groups, GroupOrder order);

}  // namespace sorvane
