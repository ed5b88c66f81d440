#include "logic/row_filter_logic.h"

#include <cmath>
#include <functional>
#include <string>

#include "common/errors.h"
#include "common/job_progress.h"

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

// Insertion-ordered map from group key to group number, open addressing.
// A slot holds the key's upper hash bits beside the group number, so a probe
// reads the group's key (and its text) only when the hash bits match.
class GroupIndex {
 public:
  GroupIndex() : slots_(1024, 0), mask_(1023) {}

  // The group number of key, adding a new group when it is new.
  std::uint32_t find_or_add(const GroupKey& key, bool& added) {
    const std::uint64_t h = hash_key(key);
    const std::uint64_t tag = h & kTagMask;
    std::size_t i = h & mask_;
    while (true) {
      const std::uint64_t slot = slots_[i];
      if (slot == 0) break;
      if ((slot & kTagMask) == tag) {
        const auto g = static_cast<std::uint32_t>(slot & ~kTagMask) - 1;
        if (keys_[g] == key) {
          added = false;
          return g;
        }
      }
      i = (i + 1) & mask_;
    }
    const auto g = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(key);
    hashes_.push_back(h);
    slots_[i] = tag | (g + 1);
    added = true;
    if (keys_.size() * 2 > slots_.size()) grow();
    return g;
  }

 private:
  static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ULL;

  void grow() {
    std::vector<std::uint64_t> bigger(slots_.size() * 2, 0);
    const std::size_t mask = bigger.size() - 1;
    for (std::uint32_t g = 0; g < keys_.size(); ++g) {
      std::size_t i = hashes_[g] & mask;
      while (bigger[i] != 0) i = (i + 1) & mask;
      bigger[i] = (hashes_[g] & kTagMask) | (g + 1);
    }
    slots_ = std::move(bigger);
    mask_ = mask;
  }

  std::vector<std::uint64_t> slots_;  // hash tag | group number + 1; 0 is empty
  std::size_t mask_;
  std::vector<GroupKey> keys_;
  std::vector<std::uint64_t> hashes_;
};

}  // namespace

std::vector<ValueGroup> group_column_values(const Table& df, const Value& column_name, JobProgress* progress) {
  const auto column = df.find_column(column_name);
  if (!column) throw LookupFailure("列が存在しません: " + text_form(column_name));

  // One pass: each row's group number; then the labels laid out group by
  // group in one shared buffer.
  const std::size_t rows = df.row_count();
  std::vector<std::uint32_t> group_of_row(rows);
  std::vector<std::size_t> counts;
  std::vector<CellView> first_cells;
  GroupIndex index;
  std::size_t position = 0;
  if (progress) progress->set_total(rows);
  df.for_each_cell(*column, [&](RowLabel, const CellView& cell) {
    if (progress && position % kRowsPerProgress == 0) {
      progress->throw_if_cancelled();
      progress->set_done(position);
    }
    bool added = false;
    const std::uint32_t g = index.find_or_add(make_group_key(cell), added);
    if (added) {
      counts.push_back(0);
      first_cells.push_back(cell);
    }
    ++counts[g];
    group_of_row[position++] = g;
  });

  std::vector<std::size_t> next(counts.size());
  std::size_t offset = 0;
  for (std::size_t g = 0; g < counts.size(); ++g) {
    next[g] = offset;
    offset += counts[g];
  }
  auto labels = std::make_shared<std::vector<RowLabel>>(rows);
  for (std::size_t i = 0; i < rows; ++i) (*labels)[next[group_of_row[i]]++] = df.row_label(i);

  std::vector<ValueGroup> groups;
  groups.reserve(counts.size());
  std::shared_ptr<const std::vector<RowLabel>> shared = std::move(labels);
  offset = 0;
  for (std::size_t g = 0; g < counts.size(); ++g) {
    const CellView& first = first_cells[g];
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
  else throw InvalidArgument("不正なモードです: " + std::string(mode));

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
