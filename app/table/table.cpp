#include "table/table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace sorvane {

Table::Table() : shared_(std::make_shared<const Shared>()) {}

std::optional<std::size_t> Table::find_column(const Value& label) const {
  const auto& labels = shared_->labels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == label) return i;
  return std::nullopt;
}

std::optional<std::size_t> Table::find_column_by_text(std::string_view text) const {
  const auto& labels = shared_->labels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (text_form(labels[i]) == text) return i;
  return std::nullopt;
}

namespace {
CellKind format_kind(CellKind kind) { return kind == CellKind::Integer ? CellKind::Floating : kind; }
}  // namespace

const NumberFormat* Table::number_format(std::size_t column, CellKind kind) const {
  const NumberFormat* format = shown_format(column, kind);
  if (!format) return nullptr;
  for (const auto& f : shared_->number_formats[column])
    if (&f.format == format) return f.every_cell ? format : nullptr;
  return nullptr;
}

const NumberFormat* Table::shown_format(std::size_t column, CellKind kind) const {
  const auto& formats = shared_->number_formats;
  if (column >= formats.size()) return nullptr;
  for (const auto& f : formats[column])
    if (f.kind == format_kind(kind)) return &f.format;
  return nullptr;
}

Table Table::select_rows(std::span<const std::uint8_t> flags, bool keep_flagged) const {
  const std::size_t n = row_count();
  if (flags.size() != n) throw std::invalid_argument("select_rows: one flag per row is needed");
  auto rows = std::make_shared<std::vector<RowLabel>>();
  std::size_t kept = 0;
  for (std::uint8_t f : flags) kept += (f != 0) == keep_flagged;
  rows->reserve(kept);
  for (std::size_t i = 0; i < n; ++i)
    if ((flags[i] != 0) == keep_flagged) rows->push_back(row_label(i));
  return Table(shared_, std::move(rows));
}

void SlotArray::grow(std::size_t capacity) {
  // new[] of integers leaves them unwritten: no page is touched before a slot is.
  std::shared_ptr<std::uint64_t[]> block(new std::uint64_t[capacity]);
  if (size_) std::memcpy(block.get(), data_, size_ * sizeof(std::uint64_t));
  data_ = block.get();
  block_ = std::move(block);
  capacity_ = block_end_ = capacity;
}

void SlotArray::lend(std::size_t at, std::size_t count, SlotArray& later) {
  if (at < size_ || at + count > block_end_ || later.block_) return;  // later grows on its own
  later.block_ = block_;
  later.data_ = data_ + at;
  later.capacity_ = later.block_end_ = count;
  capacity_ = std::min(capacity_, at);
}

void SlotArray::append(SlotArray&& later) {
  const bool lent_here = block_ && later.block_ == block_ && later.data_ >= data_ + size_;
  if (lent_here) {
    // Lent further on than this array reached: closes the gap.
    if (later.data_ != data_ + size_) std::memmove(data_ + size_, later.data_, later.size_ * sizeof(std::uint64_t));
    capacity_ = std::max(capacity_, static_cast<std::size_t>(later.data_ - data_) + later.capacity_);
  } else {
    reserve(size_ + later.size_);
    if (later.size_) std::memcpy(data_ + size_, later.data_, later.size_ * sizeof(std::uint64_t));
  }
  size_ += later.size_;
  later = SlotArray{};
}

void ColumnBuilder::append_long_text(std::uint64_t offset, std::uint64_t length) {
  column_.slots_.push_back(std::uint64_t{column_.long_texts_.size()} << Column::kLengthBits | Column::kLengthMask);
  column_.long_texts_.push_back({offset, length});
}

void ColumnBuilder::append_text(std::string_view text) {
  const std::uint64_t offset = text_->size();
  text_->append(text);
  append_text_at(offset, text.size());
}

void ColumnBuilder::make_kinds() {
  auto& c = column_;
  c.kinds_.resize(c.slots_.size());
  for (std::size_t i = 0; i < c.slots_.size(); ++i)
    c.kinds_[i] = c.slots_[i] == Column::kMissingSlot ? CellKind::Missing : CellKind::Text;
}

void ColumnBuilder::append_typed(CellKind kind, std::uint64_t slot) {
  if (column_.kinds_.empty()) {
    make_kinds();
    column_.kinds_.reserve(column_.slots_.capacity());
  }
  column_.kinds_.push_back(kind);
  column_.slots_.push_back(slot);
}

void ColumnBuilder::append(const CellView& cell) {
  switch (cell.kind()) {
    case CellKind::Missing: append_missing(); return;
    case CellKind::Text: append_text(cell.as_text()); return;
    case CellKind::Integer: append_integer(cell.as_integer()); return;
    case CellKind::Floating: append_floating(cell.as_floating()); return;
    case CellKind::Boolean: append_boolean(cell.as_boolean()); return;
    case CellKind::Date: append_date(cell.as_date()); return;
    case CellKind::DateTime: append_date_time(cell.as_date_time()); return;
    case CellKind::TimeOfDay: append_time_of_day(cell.as_time_of_day()); return;
    case CellKind::Duration: append_duration(cell.as_duration()); return;
  }
}

void ColumnBuilder::append_cells(ColumnBuilder&& other) {
  Column& to = column_;
  Column& from = other.column_;
  if (to.kinds_.empty() != from.kinds_.empty()) {
    if (to.kinds_.empty()) make_kinds();
    else other.make_kinds();
  }
  const std::size_t first = to.slots_.size();
  const std::uint64_t long_base = to.long_texts_.size();
  to.slots_.append(std::move(from.slots_));
  to.kinds_.insert(to.kinds_.end(), from.kinds_.begin(), from.kinds_.end());
  // Long-text slots index long_texts_, which now starts further on.
  if (long_base != 0 && !from.long_texts_.empty()) {
    for (std::size_t i = first; i < to.slots_.size(); ++i) {
      const bool text = to.kinds_.empty() ? to.slots_[i] != Column::kMissingSlot : to.kinds_[i] == CellKind::Text;
      if (text && (to.slots_[i] & Column::kLengthMask) == Column::kLengthMask)
        to.slots_[i] += long_base << Column::kLengthBits;
    }
  }
  to.long_texts_.insert(to.long_texts_.end(), from.long_texts_.begin(), from.long_texts_.end());
  from = Column{};
}

void ColumnBuilder::shorten_text(std::size_t row, std::uint64_t length) {
  std::uint64_t& slot = column_.slots_[row];
  if ((slot & Column::kLengthMask) == Column::kLengthMask) {
    column_.long_texts_[slot >> Column::kLengthBits].length = length;
  } else {
    slot = (slot & ~Column::kLengthMask) | length;
  }
}

TableBuilder::TableBuilder(std::size_t column_count, TextStore text_store)
    : shared_(std::make_unique<Table::Shared>()) {
  shared_->text = std::move(text_store);
  columns_.reserve(column_count);
  for (std::size_t i = 0; i < column_count; ++i) columns_.push_back(ColumnBuilder(&shared_->text));
}

std::size_t TableBuilder::add_column() {
  columns_.push_back(ColumnBuilder(&shared_->text));
  return columns_.size() - 1;
}

void TableBuilder::drop_leading_columns(std::size_t count) {
  count = std::min(count, columns_.size());
  columns_.erase(columns_.begin(), columns_.begin() + static_cast<std::ptrdiff_t>(count));
  auto& formats = shared_->number_formats;
  formats.erase(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(std::min(count, formats.size())));
}

void TableBuilder::set_column_labels(std::vector<Value> labels) { shared_->labels = std::move(labels); }

void TableBuilder::set_sheet_name(std::string name) { shared_->sheet_name = std::move(name); }

void TableBuilder::set_sheet_header_row(std::uint32_t row) { shared_->sheet_header_row = row; }

void TableBuilder::set_number_format(std::size_t column, CellKind kind, NumberFormat format, bool every_cell) {
  auto& formats = shared_->number_formats;
  if (formats.size() <= column) formats.resize(column + 1);
  for (auto& f : formats[column]) {
    if (f.kind == format_kind(kind)) {
      f.format = std::move(format);
      f.every_cell = every_cell;
      return;
    }
  }
  formats[column].push_back({format_kind(kind), std::move(format), every_cell});
}

Table TableBuilder::build() && {
  if (shared_->labels.size() != columns_.size()) throw std::logic_error("TableBuilder: one label per column is needed");
  std::size_t rows = 0;
  for (const auto& c : columns_) rows = std::max(rows, c.size());
  shared_->columns.reserve(columns_.size());
  for (auto& c : columns_) {
    while (c.size() < rows) c.append_missing();
    shared_->columns.push_back(std::move(c.column_));
  }
  shared_->row_count = rows;
  columns_.clear();
  return Table(std::shared_ptr<const Table::Shared>(std::move(shared_)), nullptr);
}

}  // namespace sorvane
