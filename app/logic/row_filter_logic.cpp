#include "logic/row_filter_logic.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "common/errors.h"
#include "common/job_progress.h"
#include "logic/logic_messages.h"

namespace sorvane {
namespace {

constexpr std::size_t kRowsPerProgress = 1 << 16;

// What a cell is compared by when grouping. Numbers of every kind that are
// whole and fit 64 bits become Integer keys, so 1, 1.0 and TRUE are equal
// (and 0.0 equals -0.0); NaN is missing like every other missing marker. A
// date is keyed as the date-time at its midnight, so a date and that
// date-time are one value, as they are one instant.
enum class KeyTag : std::uint8_t { Missing, Integer, Floating, Text, DateTime, TimeOfDay, Duration };

constexpr std::int64_t kSecondsPerDay = 86400;

struct GroupKey {
  KeyTag tag = KeyTag::Missing;
  std::uint64_t bits = 0;
  std::string_view text;

  bool operator==(const GroupKey& o) const {
    return tag == o.tag && bits == o.bits && (tag != KeyTag::Text || text == o.text);
  }
};

GroupKey number_key(double f) {
  if (std::isnan(f)) return {};
  // 2^63 is the first double past the int64 range.
  if (f >= -9223372036854775808.0 && f < 9223372036854775808.0 && std::trunc(f) == f)
    return {KeyTag::Integer, static_cast<std::uint64_t>(static_cast<std::int64_t>(f)), {}};
  return {KeyTag::Floating, std::bit_cast<std::uint64_t>(f), {}};
}

GroupKey make_group_key(const CellView& cell) {
  switch (cell.kind()) {
    case CellKind::Missing: return {};
    case CellKind::Text: return {KeyTag::Text, 0, cell.as_text()};
    case CellKind::Integer: return {KeyTag::Integer, static_cast<std::uint64_t>(cell.as_integer()), {}};
    case CellKind::Boolean: return {KeyTag::Integer, cell.as_boolean() ? 1u : 0u, {}};
    case CellKind::Floating: return number_key(cell.as_floating());
    case CellKind::Date:
      return {KeyTag::DateTime, static_cast<std::uint64_t>(std::int64_t{cell.as_date().days} * kSecondsPerDay), {}};
    case CellKind::DateTime:
      return {KeyTag::DateTime, static_cast<std::uint64_t>(cell.as_date_time().seconds), {}};
    case CellKind::TimeOfDay:
      return {KeyTag::TimeOfDay, static_cast<std::uint64_t>(cell.as_time_of_day().seconds), {}};
    case CellKind::Duration: return {KeyTag::Duration, static_cast<std::uint64_t>(cell.as_duration().seconds), {}};
  }
  return {};
}

std::uint64_t hash_key(const GroupKey& key) {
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
  GroupIndex(const Table& df, std::size_t column) : df_(df), column_(column), slots_(1024), mask_(1023) {}

  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

  // The group number of the probed key, adding a group that starts at row
  // `position` when the key is new.
  std::uint32_t find_or_add(const Probe& p, std::uint32_t position) {
    std::size_t i = p.hash & mask_;
    while (true) {
      Slot& slot = slots_[i];
      if (slot.group_plus_one == 0) break;
      if (slot.image == p.image) {
        const std::uint32_t g = slot.group_plus_one - 1;
        if (p.image.length != kLongText || df_.cell(column_, first_rows_[g]).as_text() == p.long_text) {
          ++slot.count;
          return g;
        }
      }
      i = (i + 1) & mask_;
    }
    const auto g = static_cast<std::uint32_t>(first_rows_.size());
    first_rows_.push_back(position);
    hashes_.push_back(p.hash);
    slots_[i] = Slot{g + 1, 1, p.image};
    if (first_rows_.size() * 2 > slots_.size()) grow();
    return g;
  }

  std::size_t group_count() const { return first_rows_.size(); }
  std::uint32_t first_row(std::uint32_t g) const { return first_rows_[g]; }
  // Rows per group, by group number.
  std::vector<std::size_t> counts() const {
    std::vector<std::size_t> result(first_rows_.size());
    for (const Slot& slot : slots_)
      if (slot.group_plus_one != 0) result[slot.group_plus_one - 1] = slot.count;
    return result;
  }

 private:
  // Two slots to a cache line once the table is large (large blocks are
  // allocated on huge-page bounds; an alignas here would bypass that
  // allocator). A group counts fewer than 2^32 rows, as a table's rows are
  // numbered in 32 bits while grouping (see group_of_row).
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

  const Table& df_;
  std::size_t column_;
  std::vector<Slot> slots_;
  std::size_t mask_;
  std::vector<std::uint32_t> first_rows_;
  std::vector<std::uint64_t> hashes_;
};

}  // namespace

std::vector<ValueGroup> group_column_values(const Table& df, const Value& column_name, JobProgress* progress) {
  const auto column = df.find_column(column_name);
  if (!column) throw LookupFailure(logic_messages::no_such_column(text_form(column_name)));

  // One pass: each row's group number; then the labels laid out group by
  // group in one shared buffer. Rows are looked up kLookahead rows after
  // their slot is prefetched, so the cache misses of a column with many
  // distinct values overlap instead of following one another.
  const std::size_t rows = df.row_count();
  // Row positions and group numbers take 32 bits: a table of 2^32 rows
  // would need 32 GB for one column's cells alone.
  const auto group_of_row = std::make_unique_for_overwrite<std::uint32_t[]>(rows);
  GroupIndex index(df, *column);
  constexpr std::size_t kLookahead = 16;
  std::array<GroupIndex::Probe, kLookahead> probes;
  std::size_t position = 0;
  const auto settle = [&](std::size_t row) {
    group_of_row[row] = index.find_or_add(probes[row % kLookahead], static_cast<std::uint32_t>(row));
  };
  if (progress) progress->set_total(rows);
  df.for_each_cell(*column, [&](RowLabel, const CellView& cell) {
    if (progress && position % kRowsPerProgress == 0) {
      progress->throw_if_cancelled();
      progress->set_done(position);
    }
    if (position >= kLookahead) settle(position - kLookahead);
    GroupIndex::Probe& probe = probes[position % kLookahead];
    probe = GroupIndex::make_probe(make_group_key(cell));
    index.prefetch(probe.hash);
    ++position;
  });
  for (std::size_t row = position >= kLookahead ? position - kLookahead : 0; row < position; ++row) settle(row);

  const std::vector<std::size_t> counts = index.counts();
  std::vector<std::size_t> next(counts.size());
  std::size_t offset = 0;
  for (std::size_t g = 0; g < counts.size(); ++g) {
    next[g] = offset;
    offset += counts[g];
  }
  std::shared_ptr<RowLabel[]> labels = std::make_shared_for_overwrite<RowLabel[]>(rows);
  RowLabel* const placed = labels.get();
  // Scattering rows to their groups misses the cache at each row when groups
  // are many; the group's cursor and then its place are fetched ahead.
  constexpr std::size_t kScatterAhead = 16;
  for (std::size_t i = 0; i < rows; ++i) {
    if (i + 2 * kScatterAhead < rows) __builtin_prefetch(&next[group_of_row[i + 2 * kScatterAhead]]);
    if (i + kScatterAhead < rows) __builtin_prefetch(&placed[next[group_of_row[i + kScatterAhead]]], 1);
    placed[next[group_of_row[i]]++] = df.row_label(i);
  }

  std::vector<ValueGroup> groups;
  groups.reserve(counts.size());
  const std::shared_ptr<const RowLabel> shared(labels, labels.get());
  offset = 0;
  for (std::uint32_t g = 0; g < counts.size(); ++g) {
    const CellView first = df.cell(*column, index.first_row(g));
    const bool missing = make_group_key(first).tag == KeyTag::Missing;
    groups.push_back(ValueGroup{missing ? std::nullopt : std::optional<Value>(to_value(first)),
                                RowLabels(shared, offset, counts[g])});
    offset += counts[g];
  }
  return groups;
}

std::vector<RowLabel> collect_indices_by_global_ids(std::span<const ValueGroup> groups,
                                                    std::span<const long long> selected_global_ids) {
  std::vector<RowLabel> result;
  const auto n = static_cast<long long>(groups.size());
  for (long long id : selected_global_ids) {
    if (id < 0 || id >= n) continue;
    const RowLabels& labels = groups[static_cast<std::size_t>(id)].indices;
    result.insert(result.end(), labels.begin(), labels.end());
  }
  return result;
}

Table apply_row_filter(const Table& df, std::span<const RowLabel> target_indices, std::string_view mode) {
  bool keep;
  if (mode == "delete") keep = false;
  else if (mode == "keep") keep = true;
  else throw InvalidArgument(logic_messages::unknown_filter_mode(mode));

  // Row labels are below row_label_bound(), so a flag per label serves as
  // the set; labels no row carries are ignored.
  std::vector<std::uint8_t> targeted(df.row_label_bound(), 0);
  for (RowLabel label : target_indices)
    if (label >= 0 && static_cast<std::size_t>(label) < targeted.size()) targeted[static_cast<std::size_t>(label)] = 1;

  std::vector<std::uint8_t> flags(df.row_count());
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = targeted[static_cast<std::size_t>(df.row_label(i))];
  return df.select_rows(flags, keep);
}

}  // namespace sorvane
