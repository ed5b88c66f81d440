#pragma once
// Table: our data frame. Column labels, row labels and typed cells, immutable
// once built. Filtering makes a new Table that shares the column storage and
// holds only its own row selection, so no cell text is ever copied.
//
// A row's label is its position in the order the rows were read (0, 1, 2, ...);
// filtered tables keep the labels of the rows they kept.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/cell.h"
#include "table/text_readings.h"
#include "table/text_rows.h"
#include "table/text_store.h"

namespace sorvane {

// Row labels take 4 bytes, which halves the labels every group and every
// filtered table holds; readers refuse a table of more rows than they count.
using RowLabel = std::uint32_t;
inline constexpr std::size_t kMaxTableRows = 0xFFFFFFFF;
// A cell index into Table::cell_formats is one byte; this one means none.
inline constexpr std::uint8_t kNoCellFormat = 0xFF;

// A workbook's number format: a built-in one by its id (code empty), or a
// format code such as "yyyy/mm/dd" or "#,##0".
struct NumberFormat {
  std::uint32_t builtin_id = 0;
  std::string code;
  friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// One of the formats a column keeps per cell (Table::cell_formats).
// `numbers_only`: the format shows no date or time, so a date or time cell
// under it is shown as its column shows that kind.
struct CellFormat {
  NumberFormat format;
  bool numbers_only = false;
};

// The slots of a column: a growable array whose new slots are never
// zero-filled.
class SlotArray {
 public:
  SlotArray() = default;
  SlotArray(SlotArray&& other) noexcept { *this = std::move(other); }
  SlotArray& operator=(SlotArray&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::uint64_t operator[](std::size_t i) const { return data_[i]; }
  std::uint64_t& operator[](std::size_t i) { return data_[i]; }
  void push_back(std::uint64_t slot) {
    if (size_ == capacity_) grow(std::max<std::size_t>({size_ + 1, 2 * capacity_, 16}));
    data_[size_++] = slot;
  }
  void reserve(std::size_t count) {
    if (count > capacity_) grow(count);
  }

 private:
  // Moves the slots to a block of its own of `capacity` slots.
  void grow(std::size_t capacity);

  std::unique_ptr<std::uint64_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Storage of one column of a table built cell by cell (a workbook's): 8
// bytes a cell plus, only for columns that hold other kinds than text, one
// kind byte a cell. Texts live in the table's shared text store and are
// addressed by offset and length.
class Column {
 public:
  std::size_t size() const { return slots_.size(); }
  CellView cell(std::size_t physical_row, const char* text_base) const {
    const std::uint64_t slot = slots_[physical_row];
    if (kinds_.empty()) {
      if (slot == kMissingSlot) return CellView::missing();
      return CellView::text(text_at(slot, text_base));
    }
    switch (kinds_[physical_row]) {
      case CellKind::Missing: return CellView::missing();
      case CellKind::Text: return CellView::text(text_at(slot, text_base));
      case CellKind::Integer: return CellView::integer(static_cast<std::int64_t>(slot));
      case CellKind::Floating: return CellView::floating(std::bit_cast<double>(slot));
      case CellKind::Boolean: return CellView::boolean(slot != 0);
      case CellKind::Date: return CellView::date(Date{static_cast<std::int32_t>(slot)});
      case CellKind::DateTime: return CellView::date_time(DateTime{static_cast<std::int64_t>(slot)});
      case CellKind::TimeOfDay: return CellView::time_of_day(TimeOfDay{static_cast<std::int64_t>(slot)});
      case CellKind::Duration: return CellView::duration(Duration{static_cast<std::int64_t>(slot)});
    }
    return CellView::missing();
  }

 private:
  friend class ColumnBuilder;
  static constexpr std::uint64_t kMissingSlot = ~std::uint64_t{0};
  static constexpr unsigned kLengthBits = 24;
  static constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
  // Texts of kLengthMask bytes or more keep offset and length in long_texts_.
  struct LongText {
    std::uint64_t offset;
    std::uint64_t length;
  };

  std::string_view text_at(std::uint64_t slot, const char* text_base) const {
    const std::uint64_t length = slot & kLengthMask;
    if (length == kLengthMask) {
      const LongText& t = long_texts_[slot >> kLengthBits];
      return {text_base + t.offset, t.length};
    }
    return {text_base + (slot >> kLengthBits), length};
  }

  SlotArray slots_;
  std::vector<CellKind> kinds_;  // empty: every cell is text or missing
  std::vector<LongText> long_texts_;
};

class Table {
 public:
  Table();

  const std::vector<Value>& column_labels() const { return shared_->labels; }
  std::size_t column_count() const { return shared_->labels.size(); }
  std::size_t row_count() const { return selection_ ? selection_->size() : shared_->row_count; }
  // True when the table has no rows or no columns.
  bool empty() const { return row_count() == 0 || column_count() == 0; }
  // The name of the worksheet the table was read from; empty for a text
  // table. Filtered tables keep it, so a saved workbook can name its sheet alike.
  const std::string& sheet_name() const { return shared_->sheet_name; }
  // The worksheet row (from 0) that gave the column labels, for a table read
  // from an .xlsx/.xlsm: row label n stood on sheet row header_row + 1 + n.
  // Absent for other tables.
  std::optional<std::uint32_t> sheet_header_row() const { return shared_->sheet_header_row; }
  // The number format the workbook showed this column's cells of `kind` in,
  // where it used one for all of them; null otherwise or for a text table.
  // Integer and Floating cells share one format.
  const NumberFormat* number_format(std::size_t column, CellKind kind) const;
  // The format the value lists show this column's cells of `kind` in: the
  // one all of them used, else the one its first such cell used; null for
  // a text table or when the workbook did not say.
  const NumberFormat* shown_format(std::size_t column, CellKind kind) const;
  // The readings the workbook stored with its texts (an .xlsx's phonetic
  // runs); empty for other tables.
  const TextReadings& text_readings() const { return shared_->readings; }

  // A column whose cells of one kind use several number formats keeps the
  // format of each cell, so that each value can be shown as its own cells
  // show it: the column's formats, and the index among them of the cell
  // with row label `row` (absent where the column keeps none for it).
  // Columns of one format per kind keep nothing per cell.
  std::span<const CellFormat> cell_formats(std::size_t column) const;
  std::optional<std::size_t> cell_format_index(std::size_t column, RowLabel row) const;
  // Formula cells the workbook holds without a result (written by a tool
  // that does not calculate); the table has them as missing cells.
  std::uint64_t formulas_without_result() const { return shared_->formulas_without_result; }

  // Position of the first column whose label equals `label`.
  std::optional<std::size_t> find_column(const Value& label) const;
  // Position of the first column whose label's text form equals `text`.
  std::optional<std::size_t> find_column_by_text(std::string_view text) const;

  RowLabel row_label(std::size_t position) const {
    return selection_ ? (*selection_)[position] : static_cast<RowLabel>(position);
  }
  // Every row label of this table is below this bound.
  std::size_t row_label_bound() const { return shared_->row_count; }

  CellView cell(std::size_t column, std::size_t position) const {
    const std::size_t row = row_label(position);
    if (shared_->text_rows) return shared_->text_rows->cell(column, row, shared_->text.data());
    return shared_->columns[column].cell(row, shared_->text.data());
  }

  // Calls f(row label, cell) for each row in order.
  template <typename F>
  void for_each_cell(std::size_t column, F&& f) const {
    for_each_cell(column, 0, row_count(), std::forward<F>(f));
  }
  // The same for the rows at positions [begin, end), so that parts of a
  // column can be read on threads of their own.
  template <typename F>
  void for_each_cell(std::size_t column, std::size_t begin, std::size_t end, F&& f) const {
    if (shared_->text_rows) {
      for_each_cell_in(*shared_->text_rows, column, begin, end, f);
    } else {
      for_each_cell_in(shared_->columns[column], begin, end, f);
    }
  }

  // A table of the rows whose flag (indexed by row position) equals
  // `keep_flagged`, in this table's order, sharing this table's storage.
  Table select_rows(std::span<const std::uint8_t> flags, bool keep_flagged) const;

 private:
  friend class TableBuilder;
  struct Shared {
    TextStore text;
    std::optional<TextRows> text_rows;  // set: the cells, and columns is empty
    std::vector<Column> columns;
    std::vector<Value> labels;
    std::size_t row_count = 0;
    std::string sheet_name;
    std::optional<std::uint32_t> sheet_header_row;
    TextReadings readings;
    struct ColumnFormat {
      CellKind kind;
      NumberFormat format;
      bool every_cell;  // false: only the column's first cell of the kind used it
    };
    std::vector<std::vector<ColumnFormat>> number_formats;  // by column; may be shorter
    struct CellFormats {
      std::vector<CellFormat> formats;
      std::vector<std::uint8_t> of_cell;  // by row label; may be shorter; kNoCellFormat: none
    };
    std::vector<CellFormats> cell_formats;  // by column; may be shorter
    std::uint64_t formulas_without_result = 0;
  };
  Table(std::shared_ptr<const Shared> shared, std::shared_ptr<const std::vector<RowLabel>> selection)
      : shared_(std::move(shared)), selection_(std::move(selection)) {}

  template <typename F>
  void for_each_cell_in(const TextRows& rows, std::size_t column, std::size_t begin, std::size_t end, F& f) const {
    TextRows::ColumnReader reader(rows, column, shared_->text.data());
    for_each_row(
        begin, end, [&](std::size_t row) { return reader.cell(row); }, f);
  }
  template <typename F>
  void for_each_cell_in(const Column& col, std::size_t begin, std::size_t end, F& f) const {
    const char* base = shared_->text.data();
    for_each_row(
        begin, end, [&](std::size_t row) { return col.cell(row, base); }, f);
  }
  template <typename At, typename F>
  void for_each_row(std::size_t begin, std::size_t end, At at, F& f) const {
    if (selection_) {
      const RowLabel* labels = selection_->data();
      for (std::size_t i = begin; i < end; ++i) f(labels[i], at(labels[i]));
    } else {
      for (std::size_t i = begin; i < end; ++i) f(static_cast<RowLabel>(i), at(i));
    }
  }

  std::shared_ptr<const Shared> shared_;
  std::shared_ptr<const std::vector<RowLabel>> selection_;  // null: every row, in order
};

// Appends cells to one column of a TableBuilder.
class ColumnBuilder {
 public:
  void reserve(std::size_t rows) { column_.slots_.reserve(rows); }
  std::size_t size() const { return column_.slots_.size(); }
  // The kind of the cell at `row`, appended before.
  CellKind kind(std::size_t row) const {
    if (!column_.kinds_.empty()) return column_.kinds_[row];
    return column_.slots_[row] == Column::kMissingSlot ? CellKind::Missing : CellKind::Text;
  }

  // Inline: readers call these once a cell.
  void append_missing() {
    if (!column_.kinds_.empty()) column_.kinds_.push_back(CellKind::Missing);
    column_.slots_.push_back(Column::kMissingSlot);
  }
  // A text that already lies in the builder's text store.
  void append_text_at(std::uint64_t offset, std::uint64_t length) {
    if (!column_.kinds_.empty()) column_.kinds_.push_back(CellKind::Text);
    if (length < Column::kLengthMask && offset < (std::uint64_t{1} << (64 - Column::kLengthBits)) - 1) {
      column_.slots_.push_back(offset << Column::kLengthBits | length);
    } else {
      append_long_text(offset, length);
    }
  }
  // Copies text into the builder's text store.
  void append_text(std::string_view text);
  void append_integer(std::int64_t v) { append_typed(CellKind::Integer, static_cast<std::uint64_t>(v)); }
  void append_floating(double v) { append_typed(CellKind::Floating, std::bit_cast<std::uint64_t>(v)); }
  void append_boolean(bool v) { append_typed(CellKind::Boolean, v ? 1 : 0); }
  void append_date(Date d) { append_typed(CellKind::Date, static_cast<std::uint64_t>(d.days)); }
  void append_date_time(DateTime d) { append_typed(CellKind::DateTime, static_cast<std::uint64_t>(d.seconds)); }
  void append_time_of_day(TimeOfDay t) { append_typed(CellKind::TimeOfDay, static_cast<std::uint64_t>(t.seconds)); }
  void append_duration(Duration d) { append_typed(CellKind::Duration, static_cast<std::uint64_t>(d.seconds)); }
  void append(const CellView& cell);

 private:
  friend class TableBuilder;
  explicit ColumnBuilder(TextStore* text) : text_(text) {}
  void append_typed(CellKind kind, std::uint64_t slot);
  void append_long_text(std::uint64_t offset, std::uint64_t length);
  void make_kinds();

  TextStore* text_;
  Column column_;
};

// Builds a Table column by column. The text store may be handed in whole
// (a reader that keeps the decoded file as cell storage) or grown by
// append_text. Columns shorter than the longest are padded with missing cells.
class TableBuilder {
 public:
  explicit TableBuilder(std::size_t column_count, TextStore text_store = {});
  TableBuilder(const TableBuilder&) = delete;
  TableBuilder& operator=(const TableBuilder&) = delete;

  TextStore& text_store() { return shared_->text; }
  std::size_t column_count() const { return columns_.size(); }
  ColumnBuilder& column(std::size_t i) { return columns_[i]; }
  // Appends an empty column and returns its index, for readers that learn
  // the width as they go. References from column() may be invalidated.
  std::size_t add_column();
  // Removes the first `count` columns (a sheet's leading blank columns).
  void drop_leading_columns(std::size_t count);
  void set_column_labels(std::vector<Value> labels);
  void set_sheet_name(std::string name);
  void set_sheet_header_row(std::uint32_t row);
  void set_text_readings(TextReadings readings);
  // The format of the column's cells of `kind`: used by every one of them,
  // or (every_cell false) only shown, as its first such cell used it.
  void set_number_format(std::size_t column, CellKind kind, NumberFormat format, bool every_cell = true);
  // The formats of a column that keeps one per cell, and by row label the
  // index of each cell's (kNoCellFormat, or past the end: none).
  void set_cell_formats(std::size_t column, std::vector<CellFormat> formats, std::vector<std::uint8_t> of_cell);
  void set_formulas_without_result(std::uint64_t count);
  Table build() &&;

  // A table of the text cells `rows` lays out in `text`, one label a column.
  static Table text_table(TextStore text, std::vector<Value> labels, TextRows rows);

 private:
  std::unique_ptr<Table::Shared> shared_;
  std::vector<ColumnBuilder> columns_;
};

}  // namespace sorvane
