#include "table/text_rows.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace sorvane {

namespace {

// At most this many cells wait in a block before it is packed: 256 records
// of office width, fewer records of a very wide table.
constexpr std::size_t kBlockCells = 16384;
constexpr unsigned kMaxRowShift = 8;
// Blocks are carved from pages of this size; a larger block gets its own.
constexpr std::size_t kPageBytes = std::size_t{1} << 20;

unsigned row_shift_for(std::size_t columns) {
  const std::size_t rows = std::bit_floor(std::max<std::size_t>(1, kBlockCells / std::max<std::size_t>(1, columns)));
  return std::min(kMaxRowShift, static_cast<unsigned>(std::countr_zero(rows)));
}

// The narrowest width that holds `value`.
std::uint8_t width_for(std::uint64_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFFFF) return 4;
  return 8;
}

inline void store(std::uint8_t* at, std::uint64_t value, unsigned width) {
  switch (width) {
    case 1: *at = static_cast<std::uint8_t>(value); return;
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, 2);
      return;
    }
    case 4: {
      const auto v = static_cast<std::uint32_t>(value);
      std::memcpy(at, &v, 4);
      return;
    }
    default: std::memcpy(at, &value, 8); return;
  }
}

}  // namespace

TextRowsBuilder::TextRowsBuilder(std::size_t columns) {
  rows_.column_count_ = columns;
  rows_.row_shift_ = row_shift_for(columns);
  // new[] of plain values leaves them unwritten: no page is touched before use.
  starts_.reset(new std::uint64_t[block_rows()]);
  staged_cells_.reset(new Staged[std::max<std::size_t>(1, columns) << rows_.row_shift_]);
  kept_starts_.assign(columns, 0);
  most_ends_.assign(columns, 0);
}

TextRowsBuilder::TextRowsBuilder(TextRowsBuilder&&) noexcept = default;
TextRowsBuilder& TextRowsBuilder::operator=(TextRowsBuilder&&) noexcept = default;
TextRowsBuilder::~TextRowsBuilder() = default;

std::uint8_t* TextRowsBuilder::allocate(std::size_t bytes) {
  if (bytes > kPageBytes / 4) {
    rows_.pages_.emplace_back(new std::uint8_t[bytes]);
    return rows_.pages_.back().get();
  }
  if (bytes > page_left_) {
    rows_.pages_.emplace_back(new std::uint8_t[kPageBytes]);
    page_ = rows_.pages_.back().get();
    page_left_ = kPageBytes;
  }
  std::uint8_t* at = page_;
  page_ += bytes;
  page_left_ -= bytes;
  return at;
}

void TextRowsBuilder::seal() {
  if (staged_ == 0) return;
  const std::size_t rows = staged_;
  const std::size_t columns = column_count();
  const std::uint8_t row_width = width_for(starts_[rows - 1] - starts_[0]);

  // Each column's width, and whether it is plain: its cells all start one
  // byte past the end of the cell before (or at the record's start).
  std::size_t bytes = rows * row_width + columns * 5;
  std::vector<std::uint8_t>& widths = widths_scratch_;
  widths.resize(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    const bool plain = !kept_starts_[c];
    widths[c] = static_cast<std::uint8_t>(width_for(most_ends_[c]) | (plain ? TextRows::kPlain : 0));
    bytes += rows * (plain ? 1 : 2) * (widths[c] & TextRows::kWidthBits);
  }

  std::uint8_t* data = allocate(bytes);
  for (std::size_t i = 0; i < rows; ++i) store(data + i * row_width, starts_[i] - starts_[0], row_width);
  std::uint8_t* widths_at = data + rows * row_width;
  std::memcpy(widths_at, widths.data(), columns);
  std::uint8_t* offsets_at = widths_at + columns;
  auto offset = static_cast<std::uint32_t>(rows * row_width + columns * 5);
  for (std::size_t c = 0; c < columns; ++c) {
    std::memcpy(offsets_at + 4 * c, &offset, 4);
    const bool plain = (widths[c] & TextRows::kPlain) != 0;
    const unsigned width = widths[c] & TextRows::kWidthBits;
    const std::size_t step = (plain ? 1 : 2) * width;
    const Staged* cells = &staged_cells_[c << rows_.row_shift_];
    // One loop for each width, so that no store asks for its width.
    auto pack = [&](auto width_constant) {
      constexpr unsigned kWidth = decltype(width_constant)::value;
      std::uint8_t* at = data + offset;
      for (std::size_t i = 0; i < rows; ++i) {
        if (!plain) {
          store(at, cells[i].start, kWidth);
          at += kWidth;
        }
        store(at, cells[i].start + cells[i].length, kWidth);
        at += kWidth;
      }
    };
    switch (width) {
      case 1: pack(std::integral_constant<unsigned, 1>{}); break;
      case 2: pack(std::integral_constant<unsigned, 2>{}); break;
      case 4: pack(std::integral_constant<unsigned, 4>{}); break;
      default: pack(std::integral_constant<unsigned, 8>{}); break;
    }
    offset += static_cast<std::uint32_t>(rows * step);
  }

  rows_.blocks_.push_back({rows_.row_count_, starts_[0], data, static_cast<std::uint32_t>(rows), row_width});
  if (run_ended_) rows_.runs_.push_back({rows_.row_count_, rows_.blocks_.size() - 1});
  run_ended_ = rows < block_rows();
  rows_.row_count_ += rows;
  staged_ = 0;
  std::fill(kept_starts_.begin(), kept_starts_.end(), 0);
  std::fill(most_ends_.begin(), most_ends_.end(), 0);
}

void TextRowsBuilder::append(TextRowsBuilder&& later) {
  seal();
  later.seal();
  TextRows& to = rows_;
  TextRows& from = later.rows_;
  for (const TextRows::Run& run : from.runs_)
    to.runs_.push_back({run.first_row + to.row_count_, run.first_block + to.blocks_.size()});
  for (TextRows::Block block : from.blocks_) {
    block.first_row += to.row_count_;
    to.blocks_.push_back(block);
  }
  std::move(from.pages_.begin(), from.pages_.end(), std::back_inserter(to.pages_));
  to.row_count_ += from.row_count_;
  // Further records start a run of their own, after the later records' last block.
  run_ended_ = true;
  page_ = nullptr;
  page_left_ = 0;
  from.blocks_.clear();
  from.runs_.clear();
  from.pages_.clear();
  from.row_count_ = 0;
}

void TextRowsBuilder::shorten_text(std::size_t row, std::size_t column, std::uint64_t length) {
  if (row >= rows_.row_count_) {
    staged_cells_[(column << rows_.row_shift_) + (row - rows_.row_count_)].length = length;
    return;  // its column will not be plain in its block
  }
  const TextRows::Block& block = rows_.block_of(row);
  // The block's bytes are this builder's own pages.
  auto* data = const_cast<std::uint8_t*>(block.data);
  // A cell to shorten keeps its start: its column is not plain.
  const unsigned width = data[block.rows * block.row_width + column] & TextRows::kWidthBits;
  std::uint8_t* at = data + rows_.column_offset(block, column) + (row - block.first_row) * 2 * width;
  store(at + width, TextRows::load(at, width) + length, width);
}

TextRows TextRowsBuilder::build() && {
  seal();
  return std::move(rows_);
}

}  // namespace sorvane
