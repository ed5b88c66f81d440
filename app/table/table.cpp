/*
 * Turns cells appended by column into an immutable table and answers lookups on it. A TableBuilder
 * owns one mutable Shared block; its ColumnBuilders put texts into that block's store and 8-byte
 * slots into columns of their own, which build() moves into the block before freezing it behind a
 * pointer to const. Tables made by select_rows share the block and add only a list of row labels.
 * text_table bypasses the column builders and lays TextRows over one text. The format lists may
 * cover fewer columns than the table has, so lookups check their bounds first.
 */
#include "table/table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace sorvane {

// An empty Shared rather than a null pointer, so that the accessors can dereference shared_
// without a check.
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
// Both set_number_format and shown_format map kinds through this. If only one did, a format set
// for Integer would not be found again.
CellKind format_kind(CellKind kind) { return kind == CellKind::Integer ? CellKind::Floating : kind; }
}  // namespace

const NumberFormat* Table::number_format(std::size_t column, CellKind kind) const {
  const NumberFormat* format = shown_format(column, kind);
  if (!format) return nullptr;
  // shown_format returns a pointer into this same list, so comparing addresses finds its entry,
  // and a non-null result proves that column is in range.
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

std::span<const CellFormat> Table::cell_formats(std::size_t column) const {
  const auto& all = shared_->cell_formats;
  if (column >= all.size()) return {};
  return all[column].formats;
}

// Takes a row label, not a position, so the index stays right in filtered tables.
std::optional<std::size_t> Table::cell_format_index(std::size_t column, RowLabel row) const {
  const auto& all = shared_->cell_formats;
  if (column >= all.size() || row >= all[column].of_cell.size()) return std::nullopt;
  const std::uint8_t index = all[column].of_cell[row];
  // kNoCellFormat is tested first, so index 255 means none even if a column had 256 formats.
  if (index == kNoCellFormat || index >= all[column].formats.size()) return std::nullopt;
  return index;
}

// Flags go by position, but the result stores labels, so a filtered table can be filtered again:
// labels 2, 5, 9 with flags 1, 0, 1 and keep_flagged true give 2, 9.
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

// The capacity must be at least size_, as push_back and reserve ensure.
void SlotArray::grow(std::size_t capacity) {
  // new[] of integers leaves them unwritten: no page is touched before a slot is.
  std::unique_ptr<std::uint64_t[]> block(new std::uint64_t[capacity]);
  // Before the first growth data_ is null, which memcpy must not be given even for zero bytes.
  if (size_) std::memcpy(block.get(), data_.get(), size_ * sizeof(std::uint64_t));
  data_ = std::move(block);
  capacity_ = capacity;
}

void ColumnBuilder::append_long_text(std::uint64_t offset, std::uint64_t length) {
  // The upper 40 bits hold the index the next entry will get, so the slot is made before
  // long_texts_ grows. The all-ones length tells text_at to look there: index 2 gives the slot
  // 0x2FFFFFF.
  column_.slots_.push_back(std::uint64_t{column_.long_texts_.size()} << Column::kLengthBits | Column::kLengthMask);
  column_.long_texts_.push_back({offset, length});
}

void ColumnBuilder::append_text(std::string_view text) {
  // The offset is the store's size before the append; taken afterwards, it would point past the
  // text.
  const std::uint64_t offset = text_->size();
  text_->append(text);
  append_text_at(offset, text.size());
}

// Fills in the kinds of the cells appended so far. This must happen before a typed slot is added,
// because from then on an all-ones slot may also be the integer -1.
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

// Formats are erased along with the columns so that their indices still match. Each list has its
// own clamp: dropping 3 of 5 columns with formats for 2 erases both formats. Labels are left
// alone.
void TableBuilder::drop_leading_columns(std::size_t count) {
  count = std::min(count, columns_.size());
  columns_.erase(columns_.begin(), columns_.begin() + static_cast<std::ptrdiff_t>(count));
  auto& formats = shared_->number_formats;
  formats.erase(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(std::min(count, formats.size())));
  auto& cell_formats = shared_->cell_formats;
  cell_formats.erase(cell_formats.begin(),
                     cell_formats.begin() + static_cast<std::ptrdiff_t>(std::min(count, cell_formats.size())));
}

void TableBuilder::set_column_labels(std::vector<Value> labels) { shared_->labels = std::move(labels); }

void TableBuilder::set_sheet_name(std::string name) { shared_->sheet_name = std::move(name); }

void TableBuilder::set_sheet_header_row(std::uint32_t row) { shared_->sheet_header_row = row; }

void TableBuilder::set_text_readings(TextReadings readings) { shared_->readings = std::move(readings); }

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

void TableBuilder::set_cell_formats(std::size_t column, std::vector<CellFormat> formats,
                                    std::vector<std::uint8_t> of_cell) {
  auto& all = shared_->cell_formats;
  if (all.size() <= column) all.resize(column + 1);
  all[column] = {std::move(formats), std::move(of_cell)};
}

void TableBuilder::set_formulas_without_result(std::uint64_t count) { shared_->formulas_without_result = count; }

// Consumes the builder: shared_ is null afterwards. The label check comes before any move, so a
// throw there leaves the builder's contents intact.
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
  // The null selection means every row, with labels equal to positions.
  return Table(std::shared_ptr<const Table::Shared>(std::move(shared_)), nullptr);
}

Table TableBuilder::text_table(TextStore text, std::vector<Value> labels, TextRows rows) {
  if (labels.size() != rows.column_count()) throw std::logic_error("TableBuilder: one label per column is needed");
  auto shared = std::make_shared<Table::Shared>();
  shared->text = std::move(text);
  shared->labels = std::move(labels);
  // The count is read before rows is moved from on the next line.
  shared->row_count = rows.row_count();
  shared->text_rows = std::move(rows);
  return Table(std::shared_ptr<const Table::Shared>(std::move(shared)), nullptr);
}

}  // namespace sorvane
