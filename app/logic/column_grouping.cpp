#include "logic/column_grouping.h"

#include <algorithm>
#include <memory>

#include "common/job_progress.h"
#include "common/parallel_parts.h"
#include "logic/group_index.h"

namespace sorvane {

using grouping::GroupIndex;
using grouping::KeyTag;
using grouping::LookupsAhead;
using grouping::make_group_key;

namespace {

constexpr std::size_t kRowsPerProgress = 1 << 16;
// Below this many rows a part is not worth a thread.
constexpr std::size_t kMinRowsPerPart = 1 << 17;
// More parts cost more merging and memory than they save.
constexpr std::size_t kMaxParts = 4;

// The rows [begin, end) grouped on their own: group numbers local to the part.
struct Part {
  Part(const Table& df, std::size_t column, std::size_t first, std::size_t past_last)
      : begin(first), end(past_last), index(df, column) {}

  std::size_t begin;
  std::size_t end;
  GroupIndex index;
  std::vector<std::uint32_t> counts;     // rows per local group
  std::vector<std::uint32_t> to_global;  // global group number per local one
  std::vector<std::uint32_t> cursors;    // where the part's next label of a local group goes
};

// Fills group_of_row[begin, end) with the part's local group numbers.
void group_part(const Table& df, std::size_t column, Part& part, std::uint32_t* group_of_row, JobProgress* progress) {
  LookupsAhead lookups(part.index);
  const auto settle = [&](std::uint32_t row, std::uint32_t group) { group_of_row[row] = group; };
  std::size_t position = part.begin;
  std::size_t reported = part.begin;
  df.for_each_cell(column, part.begin, part.end, [&](RowLabel, const CellView& cell) {
    if (progress && (position - part.begin) % kRowsPerProgress == 0) {
      progress->throw_if_cancelled();
      progress->add_done(position - reported);
      reported = position;
    }
    const auto row = static_cast<std::uint32_t>(position);
    lookups.push(make_group_key(cell), row, 1, row, settle);
    ++position;
  });
  lookups.finish(settle);
  if (progress) progress->add_done(position - reported);
  part.counts = part.index.counts();
}

// Numbers every part's groups in the first part's index: the groups of a
// later part that no earlier part has are added after those of the earlier
// parts, in the order they first appear in it, which is their order of first
// appearance in the whole column.
void merge_parts(const Table& df, std::size_t column, std::vector<Part>& parts) {
  GroupIndex& global = parts.front().index;
  Part& first = parts.front();
  first.to_global.resize(first.counts.size());
  for (std::uint32_t g = 0; g < first.to_global.size(); ++g) first.to_global[g] = g;
  LookupsAhead lookups(global);
  for (std::size_t p = 1; p < parts.size(); ++p) {
    Part& part = parts[p];
    part.to_global.resize(part.counts.size());
    const auto settle = [&](std::uint32_t local, std::uint32_t group) { part.to_global[local] = group; };
    for (std::uint32_t local = 0; local < part.counts.size(); ++local) {
      const std::uint32_t row = part.index.first_row(local);
      lookups.push(make_group_key(df.cell(column, row)), row, 0, local, settle);
    }
    lookups.finish(settle);
    part.index.drop_slots();
  }
  global.drop_slots();
}

// Writes each part's row labels group by group into `labels`, the parts
// side by side on their threads: a group's labels are its rows in the first
// part, then in the second, and so on.
void scatter_labels(const Table& df, std::vector<Part>& parts, const std::uint32_t* group_of_row, RowLabel* labels) {
  parallel_parts(parts.size(), [&](std::size_t p) {
    Part& part = parts[p];
    std::uint32_t* cursors = part.cursors.data();
    // Scattering rows to their groups misses the cache at each row when groups
    // are many; the group's cursor and then its place are fetched ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = part.begin; i < part.end; ++i) {
      if (i + 2 * kAhead < part.end) __builtin_prefetch(&cursors[group_of_row[i + 2 * kAhead]]);
      if (i + kAhead < part.end) __builtin_prefetch(&labels[cursors[group_of_row[i + kAhead]]], 1);
      labels[cursors[group_of_row[i]]++] = df.row_label(i);
    }
  });
}

// Gives each part its cursor in every group it has rows of: a part starts
// where the earlier parts' rows of that group end. Returns ends[g], where the
// labels of group g end.
std::vector<std::uint32_t> place_parts(std::vector<Part>& parts, std::size_t group_count) {
  std::vector<std::uint32_t> ends(group_count, 0);
  for (const Part& part : parts)
    for (std::size_t local = 0; local < part.counts.size(); ++local) ends[part.to_global[local]] += part.counts[local];
  std::uint32_t offset = 0;
  for (std::uint32_t& end : ends) {
    const std::uint32_t count = end;
    end = offset;
    offset += count;
  }
  for (Part& part : parts) {
    part.cursors.resize(part.counts.size());
    for (std::size_t local = 0; local < part.counts.size(); ++local) {
      std::uint32_t& at = ends[part.to_global[local]];
      part.cursors[local] = at;
      at += part.counts[local];
    }
  }
  return ends;
}

}  // namespace

std::size_t grouping_parts(std::size_t rows) {
  return std::clamp(rows / kMinRowsPerPart, std::size_t{1}, std::min(available_cores(), kMaxParts));
}

std::vector<ValueGroup> group_column_in_parts(const Table& df, std::size_t column, std::size_t part_count,
                                              JobProgress* progress) {
  const std::size_t rows = df.row_count();
  part_count = std::clamp(part_count, std::size_t{1}, std::max(rows, std::size_t{1}));
  if (progress) {
    progress->set_total(rows);
    progress->set_done(0);
  }

  // Row positions and group numbers take 32 bits: a table of 2^32 rows
  // would need 32 GB for one column's cells alone.
  const auto group_of_row = std::make_unique_for_overwrite<std::uint32_t[]>(rows);
  std::vector<Part> parts;
  parts.reserve(part_count);
  for (std::size_t p = 0; p < part_count; ++p)
    parts.emplace_back(df, column, rows * p / part_count, rows * (p + 1) / part_count);
  parallel_parts(part_count, [&](std::size_t p) { group_part(df, column, parts[p], group_of_row.get(), progress); });
  throw_if_cancelled(progress);
  // Merging and making the groups have no count to show: a busy bar, not a
  // full one that seems to hang.
  if (progress) progress->set_total(0);

  // Fresh memory costs its first touch, and a million groups take 80 MB:
  // the groups the first part found are made on another thread while the
  // parts are merged. The capacity bounds every group the merge can find.
  std::vector<ValueGroup> groups;
  if (part_count == 1) {
    merge_parts(df, column, parts);
    groups.resize(parts.front().counts.size());
  } else {
    std::size_t most_groups = 0;
    for (const Part& part : parts) most_groups += part.counts.size();
    groups.reserve(most_groups);
    parallel_parts(2, [&](std::size_t task) {
      if (task == 0) {
        merge_parts(df, column, parts);
      } else {
        groups.resize(parts.front().counts.size());
      }
    });
  }

  const GroupIndex& global = parts.front().index;
  const std::size_t group_count = global.group_count();
  const std::vector<std::uint32_t> ends = place_parts(parts, group_count);
  std::shared_ptr<RowLabel[]> labels = std::make_shared_for_overwrite<RowLabel[]>(rows);
  scatter_labels(df, parts, group_of_row.get(), labels.get());

  // The groups are made side by side too, each thread sharing the labels
  // through an owner of its own, so that no two threads count references on
  // one counter.
  groups.resize(group_count);
  const std::size_t makers = std::min(part_count, std::max(group_count, std::size_t{1}));
  parallel_parts(makers, [&](std::size_t m) {
    const auto owner = std::make_shared<std::shared_ptr<RowLabel[]>>(labels);
    const std::shared_ptr<const RowLabel> shared(owner, labels.get());
    for (std::size_t g = group_count * m / makers; g < group_count * (m + 1) / makers; ++g) {
      const CellView first = df.cell(column, global.first_row(static_cast<std::uint32_t>(g)));
      if (make_group_key(first).tag != KeyTag::Missing) groups[g].value = to_value(first);
      const std::uint32_t begin = g == 0 ? 0 : ends[g - 1];
      groups[g].indices = RowLabels(shared, begin, ends[g] - begin);
    }
  });
  return groups;
}

}  // namespace sorvane
