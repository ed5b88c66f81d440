#include "table/workbook/sheet_table_builder.h"

#include <algorithm>

#include "common/errors.h"

namespace sorvane::workbook {
namespace {

// A sparse sheet may stretch the dense table far beyond its cells (one cell
// at XFD1048576 makes 17 billion). The table may hold this many cells, or
// kSparseFactor times the cells read when that is more.
constexpr std::uint64_t kDenseFloor = std::uint64_t{1} << 25;
constexpr std::uint64_t kSparseFactor = 16;
// A dimension may lie; reserving stops at this many cells.
constexpr std::uint64_t kMaxReservedCells = std::uint64_t{1} << 24;

}  // namespace

std::string cell_reference(std::uint32_t row, std::uint32_t column) {
  std::string letters;
  for (std::uint32_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(std::uint64_t{row} + 1);
}

SheetTableBuilder::SheetTableBuilder(std::string text_store) : builder_(0, std::move(text_store)) {}

void SheetTableBuilder::check_order(std::uint32_t row, std::uint32_t column) {
  if (row >= kMaxSheetRows || column >= kMaxSheetColumns)
    throw RuntimeFailure("セルの位置がワークシートの範囲外です（行 " + std::to_string(std::uint64_t{row} + 1) +
                         "、列 " + std::to_string(std::uint64_t{column} + 1) + "）");
  if (header_row_ && (row < last_row_ || (row == last_row_ && column <= last_column_)))
    throw RuntimeFailure("セルの並びが不正です（" + cell_reference(row, column) + " が " +
                         cell_reference(last_row_, last_column_) + " の後にあります）");
  last_row_ = row;
  last_column_ = column;
}

void SheetTableBuilder::check_size(std::uint64_t rows) const {
  const std::uint64_t width = std::uint64_t{max_column_} - min_column_ + 1;
  if (rows * width > std::max(kDenseFloor, kSparseFactor * cells_))
    throw RuntimeFailure("ワークシートの使用範囲がセルの数に比べて大きすぎます（" + std::to_string(rows) +
                         " 行 × " + std::to_string(width) + " 列に " + std::to_string(cells_) + " セル）");
}

ColumnBuilder* SheetTableBuilder::place(std::uint32_t row, std::uint32_t column) {
  check_order(row, column);
  ++cells_;
  if (!header_row_) {
    header_row_ = row;
    min_column_ = max_column_ = column;
  }
  min_column_ = std::min(min_column_, column);
  max_column_ = std::max(max_column_, column);
  if (row == *header_row_) {
    if (labels_.size() <= column) labels_.resize(std::size_t{column} + 1);
    return nullptr;
  }
  const std::uint64_t data_row = row - *header_row_ - 1;
  check_size(data_row + 1);
  while (builder_.column_count() <= column) builder_.add_column();
  ColumnBuilder& target = builder_.column(column);
  if (target.size() == 0 && expected_rows_ > data_row && reserved_cells_ + expected_rows_ <= kMaxReservedCells) {
    target.reserve(expected_rows_);
    reserved_cells_ += expected_rows_;
  }
  while (target.size() < data_row) target.append_missing();
  return &target;
}

void SheetTableBuilder::add_text(std::uint32_t row, std::uint32_t column, std::string_view text) {
  if (text.empty()) return;
  if (ColumnBuilder* c = place(row, column)) c->append_text(text);
  else labels_[column] = std::string(text);
}

void SheetTableBuilder::add_text_at(std::uint32_t row, std::uint32_t column, std::uint64_t offset,
                                    std::uint64_t length) {
  if (length == 0) return;
  if (ColumnBuilder* c = place(row, column)) c->append_text_at(offset, length);
  else labels_[column] = builder_.text_store().substr(offset, length);
}

void SheetTableBuilder::add_floating(std::uint32_t row, std::uint32_t column, double v) {
  if (ColumnBuilder* c = place(row, column)) c->append_floating(v);
  else labels_[column] = v;
}

void SheetTableBuilder::add_integer(std::uint32_t row, std::uint32_t column, std::int64_t v) {
  if (ColumnBuilder* c = place(row, column)) c->append_integer(v);
  else labels_[column] = v;
}

void SheetTableBuilder::add_boolean(std::uint32_t row, std::uint32_t column, bool v) {
  if (ColumnBuilder* c = place(row, column)) c->append_boolean(v);
  else labels_[column] = v;
}

void SheetTableBuilder::add_date(std::uint32_t row, std::uint32_t column, Date v) {
  if (ColumnBuilder* c = place(row, column)) c->append_date(v);
  else labels_[column] = v;
}

void SheetTableBuilder::add_date_time(std::uint32_t row, std::uint32_t column, DateTime v) {
  if (ColumnBuilder* c = place(row, column)) c->append_date_time(v);
  else labels_[column] = v;
}

Table SheetTableBuilder::build() && {
  if (!header_row_) return std::move(builder_).build();  // no columns, but the sheet's name
  while (builder_.column_count() <= max_column_) builder_.add_column();
  builder_.drop_leading_columns(min_column_);
  std::vector<Value> labels;
  labels.reserve(std::size_t{max_column_} - min_column_ + 1);
  labels_.resize(std::size_t{max_column_} + 1);
  for (std::uint32_t c = min_column_; c <= max_column_; ++c)
    labels.push_back(labels_[c] ? std::move(*labels_[c]) : Value(std::string()));
  builder_.set_column_labels(std::move(labels));
  return std::move(builder_).build();
}

}  // namespace sorvane::workbook
