#pragma once
// The cells of a table read from text: each is missing or a run of the text
// inside its own record. A record is kept as where it starts, and a cell as
// where it starts and ends within its record, each in 1, 2, 4 or 8 bytes as
// a block of records needs; a cell of no length is missing. Where each cell of a column starts one
// byte past the end of the cell before (unquoted: the common export), only
// its end is kept. Office files take 1 to 2 bytes a cell where addressing
// the whole text took 8. The text itself is never copied.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "table/cell.h"

namespace sorvane {

class TextRows {
  struct Block;

 public:
  std::size_t row_count() const { return row_count_; }
  std::size_t column_count() const { return column_count_; }

  CellView cell(std::size_t column, std::size_t row, const char* text) const {
    return cell_in(block_of(row), column, row, text);
  }

  // Reads one column, finding a block only when a row lies outside the last
  // one: for scans in row order.
  class ColumnReader {
   public:
    ColumnReader(const TextRows& rows, std::size_t column, const char* text)
        : rows_(rows), column_(column), text_(text) {}
    CellView cell(std::size_t row) {
      if (row - first_ >= count_) {
        block_ = &rows_.block_of(row);
        first_ = block_->first_row;
        count_ = block_->rows;
      }
      return rows_.cell_in(*block_, column_, row, text_);
    }

   private:
    const TextRows& rows_;
    std::size_t column_;
    const char* text_;
    const Block* block_ = nullptr;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
  };

 private:
  friend class TextRowsBuilder;
  // A run of records, laid out as: each record's start less first_start
  // (row_width bytes each); each column's width, with kPlain (one byte a
  // column); each column's offset in data (4 bytes a column); then, column
  // by column, each cell's start in its record and its end (width bytes
  // each), or in a plain column its end only: its cells start one byte past
  // the end of the cell before, or at the record's start. A cell of no
  // length is missing.
  struct Block {
    std::size_t first_row;
    std::uint64_t first_start;
    const std::uint8_t* data;
    std::uint32_t rows;
    std::uint8_t row_width;
  };
  static constexpr std::uint8_t kPlain = 0x80;
  static constexpr std::uint8_t kWidthBits = 0x0F;
  // Blocks of `1 << row_shift` records from first_block on, the last of
  // them perhaps shorter (records read on different threads meet here).
  struct Run {
    std::size_t first_row;
    std::size_t first_block;
  };

  static std::uint64_t load(const std::uint8_t* at, unsigned width) {
    switch (width) {
      case 1: return *at;
      case 2: {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
      }
      case 4: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
      }
      default: {
        std::uint64_t v;
        std::memcpy(&v, at, 8);
        return v;
      }
    }
  }
  CellView cell_in(const Block& block, std::size_t column, std::size_t row, const char* text) const {
    const std::size_t i = row - block.first_row;
    const std::uint8_t* data = block.data;
    const std::uint8_t* widths = data + block.rows * block.row_width;
    const unsigned width = widths[column] & kWidthBits;
    std::uint64_t start;
    std::uint64_t end;
    if (widths[column] & kPlain) {
      end = load(data + column_offset(block, column) + i * width, width);
      start = column == 0 ? 0 : end_in(block, widths[column - 1], column - 1, i) + 1;
    } else {
      const std::uint8_t* at = data + column_offset(block, column) + i * 2 * width;
      start = load(at, width);
      end = load(at + width, width);
    }
    if (end <= start) return CellView::missing();
    const std::uint64_t row_start = block.first_start + load(data + i * block.row_width, block.row_width);
    return CellView::text({text + row_start + start, static_cast<std::size_t>(end - start)});
  }
  std::uint64_t end_in(const Block& block, std::uint8_t width_byte, std::size_t column, std::size_t i) const {
    const unsigned width = width_byte & kWidthBits;
    if (width_byte & kPlain) return load(block.data + column_offset(block, column) + i * width, width);
    return load(block.data + column_offset(block, column) + (i * 2 + 1) * width, width);
  }
  std::uint32_t column_offset(const Block& block, std::size_t column) const {
    std::uint32_t offset;
    std::memcpy(&offset, block.data + block.rows * block.row_width + column_count_ + 4 * column, 4);
    return offset;
  }
  const Block& block_of(std::size_t row) const {
    std::size_t r = runs_.size() - 1;
    while (runs_[r].first_row > row) --r;
    return blocks_[runs_[r].first_block + ((row - runs_[r].first_row) >> row_shift_)];
  }

  std::size_t row_count_ = 0;
  std::size_t column_count_ = 0;
  unsigned row_shift_ = 0;
  std::vector<Block> blocks_;
  std::vector<Run> runs_;
  std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
};

// Collects the records of one stretch of text, record by record, cell by
// cell, and packs them block by block.
class TextRowsBuilder {
 public:
  explicit TextRowsBuilder(std::size_t columns);
  TextRowsBuilder(TextRowsBuilder&&) noexcept;
  TextRowsBuilder& operator=(TextRowsBuilder&&) noexcept;
  ~TextRowsBuilder();

  std::size_t column_count() const { return rows_.column_count_; }
  std::size_t row_count() const { return rows_.row_count_ + staged_; }

  // A record starting at `start` in the text; then its cells in column
  // order, each at or after `start`, and then end_row(). Columns not given
  // a cell are missing.
  void begin_row(std::uint64_t start) {
    starts_[staged_] = start;
    next_column_ = 0;
    next_start_ = 0;
  }
  // A text of no length is a missing cell.
  void append_text(std::uint64_t begin, std::uint64_t length) {
    const std::uint64_t start = begin - starts_[staged_];
    const std::uint64_t end = start + length;
    if (start != next_start_) kept_starts_[next_column_] = 1;
    most_ends_[next_column_] = std::max(most_ends_[next_column_], end);
    next_start_ = end + 1;
    staged_cell(next_column_++) = {start, length};
  }
  // A text that shorten_text will shorten.
  void append_text_to_shorten(std::uint64_t begin, std::uint64_t length) {
    // Neither its column nor the next, whose cells start past its end, may
    // keep ends only in this block.
    kept_starts_[next_column_] = 1;
    if (next_column_ + 1 < column_count()) kept_starts_[next_column_ + 1] = 1;
    append_text(begin, length);
  }
  // Kept as a text of no length one byte past the end of the cell before.
  void append_missing() {
    most_ends_[next_column_] = std::max(most_ends_[next_column_], next_start_);
    staged_cell(next_column_++) = {next_start_++, 0};
  }
  void end_row() {
    while (next_column_ < column_count()) append_missing();
    if (++staged_ == block_rows()) seal();
  }

  // Moves the records of `later`, which follow these in the text, to the end.
  void append(TextRowsBuilder&& later);
  // Shortens the text of a cell given by append_text_to_shorten to `length`
  // bytes from where it starts (a quoted text unescaped in place).
  void shorten_text(std::size_t row, std::size_t column, std::uint64_t length);
  TextRows build() &&;

 private:
  struct Staged {
    std::uint64_t start;  // in the record
    std::uint64_t length;
  };
  std::size_t block_rows() const { return std::size_t{1} << rows_.row_shift_; }
  Staged& staged_cell(std::size_t column) { return staged_cells_[(column << rows_.row_shift_) + staged_]; }
  // Packs the staged records into a block of their own.
  void seal();
  std::uint8_t* allocate(std::size_t bytes);

  TextRows rows_;
  std::unique_ptr<std::uint64_t[]> starts_;
  std::unique_ptr<Staged[]> staged_cells_;
  std::size_t staged_ = 0;
  std::size_t next_column_ = 0;
  // By column, for the waiting records: whether a cell keeps its start (the
  // column is not plain), and the greatest end in its record.
  std::vector<std::uint8_t> kept_starts_;
  std::vector<std::uint64_t> most_ends_;
  std::uint64_t next_start_ = 0;  // in the record, one past the last cell's end
  bool run_ended_ = true;         // the last block was short: the next one starts a run
  std::uint8_t* page_ = nullptr;
  std::size_t page_left_ = 0;
  std::vector<std::uint8_t> widths_scratch_;
};

}  // namespace sorvane
