#pragma once
// The keys cells are grouped by, and the hash index that numbers them in
// order of first appearance. Internal to grouping (column_grouping.cpp).

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace sorvane::grouping {

// What a cell is compared by when grouping. Numbers of every kind that are
// whole and fit 64 bits become Integer keys, so 1 and 1.0 are equal (and 0.0
// equals -0.0); NaN is missing like every other missing marker. Booleans are
// values of their own: a checkbox column holding TRUE beside 1 keeps both. A
// date is keyed as the date-time at its midnight, so a date and that
// date-time are one value, as they are one instant.
enum class KeyTag : std::uint8_t { Missing, Integer, Floating, Boolean, Text, DateTime, TimeOfDay, Duration };

struct GroupKey {
  KeyTag tag = KeyTag::Missing;
  std::uint64_t bits = 0;
  std::string_view text;
};

inline GroupKey number_key(double f) {
  if (std::isnan(f)) return {};
  // 2^63 is the first double past the int64 range.
  if (f >= -9223372036854775808.0 && f < 9223372036854775808.0 && std::trunc(f) == f)
    return {KeyTag::Integer, static_cast<std::uint64_t>(static_cast<std::int64_t>(f)), {}};
  return {KeyTag::Floating, std::bit_cast<std::uint64_t>(f), {}};
}

inline GroupKey make_group_key(const CellView& cell) {
  constexpr std::int64_t kSecondsPerDay = 86400;
  switch (cell.kind()) {
    case CellKind::Missing: return {};
    case CellKind::Text: return {KeyTag::Text, 0, cell.as_text()};
    case CellKind::Integer: return {KeyTag::Integer, static_cast<std::uint64_t>(cell.as_integer()), {}};
    case CellKind::Boolean: return {KeyTag::Boolean, cell.as_boolean() ? 1u : 0u, {}};
    case CellKind::Floating: return number_key(cell.as_floating());
    case CellKind::Date:
      return {KeyTag::DateTime, static_cast<std::uint64_t>(std::int64_t{cell.as_date().days} * kSecondsPerDay), {}};
    case CellKind::DateTime: return {KeyTag::DateTime, static_cast<std::uint64_t>(cell.as_date_time().seconds), {}};
    case CellKind::TimeOfDay: return {KeyTag::TimeOfDay, static_cast<std::uint64_t>(cell.as_time_of_day().seconds), {}};
    case CellKind::Duration: return {KeyTag::Duration, static_cast<std::uint64_t>(cell.as_duration().seconds), {}};
  }
  return {};
}

inline std::uint64_t hash_key(const GroupKey& key) {
  if (key.tag == KeyTag::Text) return std::hash<std::string_view>{}(key.text);
  std::uint64_t h = key.bits ^ (static_cast<std::uint64_t>(key.tag) << 56);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Insertion-ordered map from group key to group number, open addressing with
// linear probing. A slot holds a compact image of its key (the tag and the
// bits, or the text itself when it is short), so a probe compares within the
// slot's cache line and reads no representative's text; a text longer than
// the image holds keeps its length marker, hash and prefix there and is
// compared in full only when those match. The slot also counts its group's
// rows, so a row costs one slot line, which the caller prefetches ahead.
// Slots are filled up to three quarters: fresh memory is dear (the kernel
// clears each page) and a probe rarely leaves its line even so.
class GroupIndex {
 public:
  static constexpr std::size_t kImageBytes = 22;
  static constexpr std::uint8_t kLongText = 0xFF;

  struct KeyImage {
    KeyTag tag = KeyTag::Missing;
    std::uint8_t length = 0;  // text length, or kLongText
    char bytes[kImageBytes] = {};
    // No padding: the image compares as 24 bytes.
    bool operator==(const KeyImage& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
  };
  struct Probe {
    std::uint64_t hash = 0;
    KeyImage image;
    std::string_view long_text;  // the text when it does not fit the image
  };

  static Probe make_probe(const GroupKey& key) {
    Probe p;
    p.hash = hash_key(key);
    p.image.tag = key.tag;
    if (key.tag != KeyTag::Text) {
      std::memcpy(p.image.bytes, &key.bits, sizeof key.bits);
    } else if (key.text.size() <= kImageBytes) {
      p.image.length = static_cast<std::uint8_t>(key.text.size());
      if (!key.text.empty()) std::memcpy(p.image.bytes, key.text.data(), key.text.size());
    } else {
      p.image.length = kLongText;
      const auto high = static_cast<std::uint32_t>(p.hash >> 32);
      std::memcpy(p.image.bytes, &high, sizeof high);
      std::memcpy(p.image.bytes + sizeof high, key.text.data(), kImageBytes - sizeof high);
      p.long_text = key.text;
    }
    return p;
  }

  // Groups remember the position of their first row; long texts are read
  // back from the table through it.
  GroupIndex(const Table& df, std::size_t column) : df_(&df), column_(column), slots_(1024), mask_(1023) {}

  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

  // The group number of the probed key, counting `rows` more rows to it; a
  // new key adds a group that starts at row `position`.
  std::uint32_t find_or_add(const Probe& p, std::uint32_t position, std::uint32_t rows) {
    std::size_t i = p.hash & mask_;
    while (true) {
      Slot& slot = slots_[i];
      if (slot.group_plus_one == 0) break;
      if (slot.image == p.image) {
        const std::uint32_t g = slot.group_plus_one - 1;
        if (p.image.length != kLongText || df_->cell(column_, first_rows_[g]).as_text() == p.long_text) {
          slot.count += rows;
          return g;
        }
      }
      i = (i + 1) & mask_;
    }
    const auto g = static_cast<std::uint32_t>(first_rows_.size());
    first_rows_.push_back(position);
    hashes_.push_back(p.hash);
    slots_[i] = Slot{g + 1, rows, p.image};
    if (first_rows_.size() * 4 > slots_.size() * 3) grow();
    return g;
  }

  std::size_t group_count() const { return first_rows_.size(); }
  std::uint32_t first_row(std::uint32_t g) const { return first_rows_[g]; }
  // Rows per group, by group number.
  std::vector<std::uint32_t> counts() const {
    std::vector<std::uint32_t> result(first_rows_.size());
    for (const Slot& slot : slots_)
      if (slot.group_plus_one != 0) result[slot.group_plus_one - 1] = slot.count;
    return result;
  }
  // Frees the slots; first rows stay readable.
  void drop_slots() {
    slots_ = {};
    hashes_ = {};
  }

 private:
  // Two slots to a cache line once the table is large (large blocks are
  // allocated on huge-page bounds; an alignas here would bypass that
  // allocator). A group counts fewer than 2^32 rows, as a table's rows are
  // numbered in 32 bits while grouping.
  struct Slot {
    std::uint32_t group_plus_one = 0;  // 0: empty
    std::uint32_t count = 0;
    KeyImage image;
  };
  static_assert(sizeof(Slot) == 32 && sizeof(KeyImage) == 24);

  void grow() {
    std::vector<Slot> bigger(slots_.size() * 2);
    const std::size_t mask = bigger.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.group_plus_one == 0) continue;
      std::size_t i = hashes_[slot.group_plus_one - 1] & mask;
      while (bigger[i].group_plus_one != 0) i = (i + 1) & mask;
      bigger[i] = slot;
    }
    slots_ = std::move(bigger);
    mask_ = mask;
  }

  const Table* df_;
  std::size_t column_;
  std::vector<Slot> slots_;
  std::size_t mask_;
  std::vector<std::uint32_t> first_rows_;
  std::vector<std::uint64_t> hashes_;
};

// Looks keys up kLookahead keys after their slot was prefetched, so that the
// cache misses of a large index overlap instead of following one another.
class LookupsAhead {
 public:
  explicit LookupsAhead(GroupIndex& index) : index_(index) {}

  // Queues a key; `settle(tag, group)` is called for the key queued
  // kLookahead keys before. `position` and `rows` are as for find_or_add.
  template <typename Settle>
  void push(const GroupKey& key, std::uint32_t position, std::uint32_t rows, std::uint32_t tag, Settle&& settle) {
    Pending& slot = pending_[queued_ % kLookahead];
    if (queued_ >= kLookahead) settle(slot.tag, index_.find_or_add(slot.probe, slot.position, slot.rows));
    slot = Pending{GroupIndex::make_probe(key), position, rows, tag};
    index_.prefetch(slot.probe.hash);
    ++queued_;
  }
  // Settles every key still queued.
  template <typename Settle>
  void finish(Settle&& settle) {
    for (std::size_t i = queued_ > kLookahead ? queued_ - kLookahead : 0; i < queued_; ++i) {
      const Pending& slot = pending_[i % kLookahead];
      settle(slot.tag, index_.find_or_add(slot.probe, slot.position, slot.rows));
    }
    queued_ = 0;
  }

 private:
  static constexpr std::size_t kLookahead = 16;
  struct Pending {
    GroupIndex::Probe probe;
    std::uint32_t position = 0;
    std::uint32_t rows = 0;
    std::uint32_t tag = 0;
  };
  GroupIndex& index_;
  std::array<Pending, kLookahead> pending_;
  std::size_t queued_ = 0;
};

}  // namespace sorvane::grouping
