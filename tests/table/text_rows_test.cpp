#include "table/text_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/table_text.h"
#include "table/table.h"

namespace sorvane {
namespace {

using test::Cells;

// Records laid out in one text as a reader sees them: each record's cells
// one after another, each followed by a separator, some missing, of lengths
// that need every cell width a block can choose (short, past 255 bytes,
// past 65,535 bytes). A few records have a byte before their first cell, so
// that their blocks keep where each cell starts.
struct Layout {
  std::string text;
  std::vector<std::uint64_t> starts;
  std::vector<std::vector<std::optional<std::pair<std::uint64_t, std::uint64_t>>>> cells;
  Cells expected;
};

Layout random_layout(std::mt19937& rng, std::size_t records, std::size_t columns) {
  std::uniform_int_distribution<int> kind(0, 199);
  Layout out;
  for (std::size_t r = 0; r < records; ++r) {
    out.starts.push_back(out.text.size());
    if (r % 300 == 7) out.text += "#";
    auto& row = out.cells.emplace_back();
    auto& shown = out.expected.emplace_back();
    for (std::size_t c = 0; c < columns; ++c) {
      const int k = kind(rng);
      if (k < 30) {
        row.emplace_back();
        shown.emplace_back();
        out.text += ",";
        continue;
      }
      const bool huge = k == 0 && c < 8;  // not in every column of a wide table
      const std::size_t length = huge ? 70000 + rng() % 100 : k < 4 ? 300 + rng() % 100 : 1 + rng() % 12;
      const std::string cell(length, static_cast<char>('a' + (r * 7 + c) % 26));
      row.emplace_back(std::pair<std::uint64_t, std::uint64_t>{out.text.size(), length});
      shown.emplace_back(cell);
      out.text += cell + ",";
    }
  }
  return out;
}

// Builds the rows in parts split at `splits` (record numbers), appended in
// order as the reader's chunks are.
TextRows build(const Layout& layout, std::size_t columns, const std::vector<std::size_t>& splits) {
  std::vector<TextRowsBuilder> parts;
  std::size_t part = 0;
  parts.emplace_back(columns);
  for (std::size_t r = 0; r < layout.starts.size(); ++r) {
    while (part < splits.size() && splits[part] == r) {
      parts.emplace_back(columns);
      ++part;
    }
    TextRowsBuilder& b = parts.back();
    b.begin_row(layout.starts[r]);
    for (const auto& cell : layout.cells[r]) {
      if (cell) b.append_text(cell->first, cell->second);
      else b.append_missing();
    }
    b.end_row();
  }
  for (std::size_t k = 1; k < parts.size(); ++k) parts[0].append(std::move(parts[k]));
  return std::move(parts[0]).build();
}

TEST(TextRows, EveryCellReadsBackWhateverTheBlocksAndParts) {
  std::mt19937 rng(42);
  struct Case {
    std::size_t records;
    std::size_t columns;
    std::vector<std::size_t> splits;
  } cases[] = {
      {0, 3, {}},
      {1, 1, {}},
      {1000, 4, {}},                  // full blocks and a short last one
      {1000, 4, {256, 512}},          // parts that end on block boundaries
      {1000, 4, {3, 300, 301, 999}},  // short blocks between parts
      {700, 3000, {1, 350}},          // a wide table packs few records a block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.columns) + " columns");
    const Layout layout = random_layout(rng, c.records, c.columns);
    const TextRows rows = build(layout, c.columns, c.splits);
    ASSERT_EQ(rows.row_count(), c.records);
    // Random order, so no lookup depends on the one before.
    std::vector<std::size_t> order(c.records);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t r : order) {
      for (std::size_t col = 0; col < c.columns; ++col) {
        const CellView cell = rows.cell(col, r, layout.text.data());
        if (!layout.expected[r][col]) {
          ASSERT_TRUE(cell.is_missing()) << r << "," << col;
        } else {
          ASSERT_EQ(cell.as_text(), *layout.expected[r][col]) << r << "," << col;
        }
      }
    }
  }
}

TEST(TextRows, ShortenedTextsAndFilteredTablesReadBack) {
  std::mt19937 rng(7);
  Layout layout = random_layout(rng, 600, 3);
  // Shortened before and after the parts meet, in packed and waiting blocks.
  const std::size_t shortened[] = {10, 399, 420, 550};
  std::vector<TextRowsBuilder> parts;
  parts.emplace_back(3);
  parts.emplace_back(3);
  for (std::size_t r = 0; r < 600; ++r) {
    TextRowsBuilder& b = parts[r < 400 ? 0 : 1];
    const bool to_shorten = std::find(std::begin(shortened), std::end(shortened), r) != std::end(shortened);
    b.begin_row(layout.starts[r]);
    for (const auto& cell : layout.cells[r]) {
      if (cell && to_shorten) b.append_text_to_shorten(cell->first, cell->second);
      else if (cell) b.append_text(cell->first, cell->second);
      else b.append_missing();
    }
    b.end_row();
  }
  auto shorten = [&](TextRowsBuilder& b, std::size_t row_in_part, std::size_t row) {
    for (std::size_t col = 0; col < 3; ++col) {
      if (!layout.expected[row][col]) continue;
      b.shorten_text(row_in_part, col, 1);
      layout.expected[row][col]->resize(1);
    }
  };
  shorten(parts[0], 10, 10);    // packed
  shorten(parts[0], 399, 399);  // waiting
  shorten(parts[1], 150, 550);  // waiting in the later part
  parts[0].append(std::move(parts[1]));
  shorten(parts[0], 420, 420);  // packed once the parts met
  Table table =
      TableBuilder::text_table(layout.text, {Value{"a"}, Value{"b"}, Value{"c"}}, std::move(parts[0]).build());
  EXPECT_EQ(test::cells_of(table), layout.expected);

  std::vector<std::uint8_t> every_third(600);
  for (std::size_t r = 0; r < 600; r += 3) every_third[r] = 1;
  const Table kept = table.select_rows(every_third, true);
  std::size_t seen = 0;
  kept.for_each_cell(1, [&](RowLabel label, const CellView& cell) {
    ASSERT_EQ(label, seen * 3);
    const auto& want = layout.expected[label][1];
    EXPECT_EQ(cell.is_missing(), !want);
    if (want) {
      EXPECT_EQ(cell.as_text(), *want);
    }
    ++seen;
  });
  EXPECT_EQ(seen, 200u);
}

}  // namespace
}  // namespace sorvane
