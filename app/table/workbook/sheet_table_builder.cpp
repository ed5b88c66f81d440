/*
 * Builds a Table from worksheet cells fed one by one in reading order. Each add method calls
 * place, which checks the position and size and returns null for a header cell, whose label goes
 * to labels_, or else a column padded with missing values up to the cell's row. Kinds with a
 * format slot then pass through note_format, which tracks formats per column and kind, and per
 * cell once a kind meets a second format. State is kept by sheet column until build drops the
 * leading columns and hands labels and formats over by table column.
 */
#include "table/workbook/sheet_table_builder.h"

#include <algorithm>

#include "common/errors.h"
#include "table/number_format/builtin_formats.h"
#include "table/table_messages.h"

namespace sorvane::workbook {
namespace {

// A sparse sheet may stretch the dense table far beyond its cells (one cell
// at XFD1048576 makes 17 billion). The table may hold this many cells, or
// kSparseFactor times the cells read when that is more.
constexpr std::uint64_t kDenseFloor = std::uint64_t{1} << 25;
// With 16 cells allowed per cell read, this factor takes over from the floor of 33,554,432 only
// after 2,097,152 cells.
constexpr std::uint64_t kSparseFactor = 16;
// A dimension may lie; reserving stops at this many cells.
constexpr std::uint64_t kMaxReservedCells = std::uint64_t{1} << 24;

// A format slot's `every` holds kUnseen, kMixed, or the one format id.
constexpr std::uint32_t kUnseen = 0xFFFFFFFE;
// Both markers sit just below kNoFormat (0xFFFFFFFF), so one comparison with kMixed in note_format
// catches all three values.
constexpr std::uint32_t kMixed = 0xFFFFFFFD;

// The slot of a kind's format; booleans need none.
int format_slot(CellKind kind) {
  switch (kind) {
    case CellKind::Text: return 0;
    // Integers and floats share a slot, so a column holding 3 and 2.5 under one format id still
    // counts as having one number format.
    case CellKind::Integer:
    case CellKind::Floating: return 1;
    case CellKind::Date: return 2;
    case CellKind::DateTime: return 3;
    case CellKind::TimeOfDay: return 4;
    case CellKind::Duration: return 5;
    case CellKind::Missing:
    case CellKind::Boolean: break;
  }
  return -1;
}

// The inverse of format_slot, indexed by slot, so the two must change together. Floating stands
// for both number kinds.
constexpr CellKind kSlotKinds[] = {CellKind::Text,     CellKind::Floating,  CellKind::Date,
                                   CellKind::DateTime, CellKind::TimeOfDay, CellKind::Duration};
// Ids below this are Excel's built-in formats; a workbook defines the others.
constexpr std::uint32_t kFirstCustomFormatId = 164;

}  // namespace

std::string cell_reference(std::uint32_t row, std::uint32_t column) {
  std::string letters;
  // Letters have no zero digit, hence the c - 1 in each step. Column 27 starts with c = 28: 27 %
  // 26 gives B, c becomes 1 and gives A, so the result is AB.
  for (std::uint32_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(std::uint64_t{row} + 1);
}

SheetTableBuilder::SheetTableBuilder(std::string text_store) : builder_(0, std::move(text_store)) {}

void SheetTableBuilder::check_order(std::uint32_t row, std::uint32_t column) {
  if (row >= kMaxSheetRows || column >= kMaxSheetColumns)
    throw RuntimeFailure(table_messages::cell_outside_sheet(std::uint64_t{row} + 1, std::uint64_t{column} + 1));
  // Until a first cell has set header_row_, last_row_ and last_column_ are only zeros; without
  // this test a sheet starting at A1 would be refused. A repeated position fails as well.
  if (header_row_ && (row < last_row_ || (row == last_row_ && column <= last_column_)))
    throw RuntimeFailure(
        table_messages::cells_out_of_order(cell_reference(row, column), cell_reference(last_row_, last_column_)));
  last_row_ = row;
  last_column_ = column;
}

void SheetTableBuilder::check_size(std::uint64_t rows) const {
  const std::uint64_t width = std::uint64_t{max_column_} - min_column_ + 1;
  // Cells at A1 and XFD1048576 give 1,048,575 data rows times 16,384 columns, about 17 billion
  // against a limit of 33,554,432, so this throws.
  if (rows * width > std::max(kDenseFloor, kSparseFactor * cells_))
    throw RuntimeFailure(table_messages::sheet_range_too_large(rows, width, cells_));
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
    // The caller writes labels_[column] as soon as it gets null, so the entry must exist by then.
    if (labels_.size() <= column) labels_.resize(std::size_t{column} + 1);
    return nullptr;
  }
  // Cannot wrap: check_order has ruled out rows above the header, and the header row itself has
  // returned. With the header in row 2, a cell in row 5 goes to data row 2.
  const std::uint64_t data_row = row - *header_row_ - 1;
  // Must come before the columns are added and padded below, since that is where a far-off cell
  // would use up memory.
  check_size(data_row + 1);
  while (builder_.column_count() <= column) builder_.add_column();
  if (column_formats_.size() <= column) {
    std::array<FormatSlot, kFormatSlots> unseen;
    // A default FormatSlot holds 0, which is a valid format id, so new slots have to be marked
    // unseen explicitly.
    unseen.fill({kUnseen, kUnseen});
    column_formats_.resize(std::size_t{column} + 1, unseen);
  }
  ColumnBuilder& target = builder_.column(column);
  // Reserves at a column's first data cell, and only within the shared budget. With 1,000,000
  // expected rows, 16 columns are reserved; a 17th would pass 16,777,216 and grows as cells arrive
  // instead.
  if (target.size() == 0 && expected_rows_ > data_row && reserved_cells_ + expected_rows_ <= kMaxReservedCells) {
    target.reserve(expected_rows_);
    reserved_cells_ += expected_rows_;
  }
  while (target.size() < data_row) target.append_missing();
  // The column now holds exactly data_row values, so the caller must append one value to keep
  // later cells in their rows.
  return &target;
}

void SheetTableBuilder::add_text(std::uint32_t row, std::uint32_t column, std::string_view text) {
  // Returns before place, so an empty text neither starts the header row nor widens the column
  // range.
  if (text.empty()) return;
  if (ColumnBuilder* c = place(row, column)) {
    c->append_text(text);
    // Comes after the append, because note_format takes the column's last value as the cell it
    // describes.
    note_format(column, CellKind::Text);
  } else {
    labels_[column] = std::string(text);
  }
}

void SheetTableBuilder::add_text_at(std::uint32_t row, std::uint32_t column, std::uint64_t offset,
                                    std::uint64_t length) {
  if (length == 0) return;
  if (ColumnBuilder* c = place(row, column)) {
    c->append_text_at(offset, length);
    note_format(column, CellKind::Text);
  } else {
    // The label gets its own copy of the text, while a data cell passes only offset and length to
    // its column.
    labels_[column] = std::string(builder_.text_store().view().substr(offset, length));
  }
}

void SheetTableBuilder::add_floating(std::uint32_t row, std::uint32_t column, double v) {
  if (ColumnBuilder* c = place(row, column)) {
    c->append_floating(v);
    note_format(column, CellKind::Floating);
  } else {
    labels_[column] = v;
  }
}

void SheetTableBuilder::add_integer(std::uint32_t row, std::uint32_t column, std::int64_t v) {
  if (ColumnBuilder* c = place(row, column)) {
    c->append_integer(v);
    note_format(column, CellKind::Integer);
  } else {
    labels_[column] = v;
  }
}

void SheetTableBuilder::add_boolean(std::uint32_t row, std::uint32_t column, bool v) {
  // Booleans have no format slot, so no format is noted; a per-cell track fills their places when
  // a later cell is noted.
  if (ColumnBuilder* c = place(row, column)) c->append_boolean(v);
  else labels_[column] = v;
}

void SheetTableBuilder::add_date(std::uint32_t row, std::uint32_t column, Date v) {
  if (ColumnBuilder* c = place(row, column)) {
    c->append_date(v);
    note_format(column, CellKind::Date);
  } else {
    labels_[column] = v;
  }
}

void SheetTableBuilder::add_date_time(std::uint32_t row, std::uint32_t column, DateTime v) {
  if (ColumnBuilder* c = place(row, column)) {
    c->append_date_time(v);
    note_format(column, CellKind::DateTime);
  } else {
    labels_[column] = v;
  }
}

void SheetTableBuilder::add_time_of_day(std::uint32_t row, std::uint32_t column, TimeOfDay v) {
  if (ColumnBuilder* c = place(row, column)) {
    c->append_time_of_day(v);
    note_format(column, CellKind::TimeOfDay);
  } else {
    labels_[column] = v;
  }
}

void SheetTableBuilder::add_duration(std::uint32_t row, std::uint32_t column, Duration v) {
  if (ColumnBuilder* c = place(row, column)) {
    c->append_duration(v);
    note_format(column, CellKind::Duration);
  } else {
    labels_[column] = v;
  }
}

void SheetTableBuilder::define_format(std::uint32_t id, std::string code) {
  format_codes_.emplace_back(id, std::move(code));
}

void SheetTableBuilder::note_format(std::uint32_t column, CellKind kind) {
  const int slot = format_slot(kind);
  if (slot < 0) return;
  FormatSlot& seen = column_formats_[column][static_cast<std::size_t>(slot)];
  const std::uint32_t id = format_ >= kMixed ? kNoFormat : format_;
  if (seen.every == kUnseen) {
    seen.every = seen.first = id;
  } else if (seen.every != id && seen.every != kMixed) {
    // Must run before `every` becomes kMixed, since it gives the earlier cells the id still held
    // there. For formats 14, 14, 22 it records 14 for rows 0 and 1, and the call below records 22
    // for row 2.
    start_cell_formats(column);
    seen.every = kMixed;
  }
  // Once a column is tracked, this records cells of its other kinds too, even those that still
  // have a single format.
  if (column < cell_formats_.size() && cell_formats_[column].kept)
    note_cell_format(column, builder_.column(column).size() - 1, id);
}

void SheetTableBuilder::start_cell_formats(std::uint32_t column) {
  if (cell_formats_.size() <= column) cell_formats_.resize(std::size_t{column} + 1);
  if (cell_formats_[column].kept) return;
  cell_formats_[column].kept = true;
  // Until now each kind of the column's cells had one format; the cell just
  // added is noted by the caller.
  const ColumnBuilder& cells = builder_.column(column);
  const auto& slots = column_formats_[column];
  // Stops before the last value, which is the cell being added.
  for (std::size_t row = 0; row + 1 < cells.size(); ++row) {
    const int slot = format_slot(cells.kind(row));
    if (slot < 0) continue;
    note_cell_format(column, row, slots[static_cast<std::size_t>(slot)].every);
  }
}

void SheetTableBuilder::note_cell_format(std::uint32_t column, std::size_t row, std::uint32_t id) {
  CellFormatTrack& track = cell_formats_[column];
  // A run of cells with the same format reuses the last index and skips the search.
  if (id != track.last_id) {
    const auto known = std::find(track.ids.begin(), track.ids.end(), id);
    track.last_id = id;
    if (known != track.ids.end()) {
      track.last_index = static_cast<std::uint8_t>(known - track.ids.begin());
    } else if (track.ids.size() < kNoCellFormat) {
      track.last_index = static_cast<std::uint8_t>(track.ids.size());
      track.ids.push_back(id);
    } else {
      // Past 255 formats in one column its cells show the kind's first one.
      track.last_index = kNoCellFormat;
    }
  }
  // Cells of other kinds (booleans, missing cells) in between have none.
  track.of_cell.resize(row, kNoCellFormat);
  // The resize above has made the length equal to row, so this entry lands at index row. Noting
  // rows 0 and 3 fills 1 and 2 in between. Rows must ascend, as a lower one would cut off entries.
  track.of_cell.push_back(track.last_index);
}

bool SheetTableBuilder::resolve_format(std::uint32_t id, NumberFormat& format, bool& numbers_only) const {
  if (id == kNoFormat) return false;
  FormatKind format_kind;
  // The last definition of an id counts, as a later one overrides.
  const auto defined =
      std::find_if(format_codes_.rbegin(), format_codes_.rend(), [&](const auto& d) { return d.first == id; });
  // Definitions are looked up before the built-in formats, so a workbook that defines an id below
  // 164 gets its own code.
  if (defined != format_codes_.rend()) {
    format.code = defined->second;
    format_kind = format_code_kind(format.code);
  } else if (id < kFirstCustomFormatId) {
    format.builtin_id = id;
    format_kind = builtin_format_kind(id);
  } else {
    return false;  // an id the workbook never defined, or none
  }
  numbers_only = format_kind == FormatKind::Number;
  return true;
}

void SheetTableBuilder::set_column_formats(std::uint32_t sheet_column, std::size_t table_column) {
  // Columns with a header label but no data cell may lie past the end here and have no formats to
  // set.
  if (sheet_column >= column_formats_.size()) return;
  for (std::size_t slot = 0; slot < kFormatSlots; ++slot) {
    const FormatSlot& seen = column_formats_[sheet_column][slot];
    const bool every_cell = seen.every != kMixed;
    const std::uint32_t id = seen.first;
    NumberFormat format;
    bool numbers_only = false;
    if (id == kUnseen || !resolve_format(id, format, numbers_only)) continue;
    // A date or time cell under a format that shows none (an ISO date cell
    // in General) keeps the writer's own date or time format.
    const CellKind kind = kSlotKinds[slot];
    const bool date_or_time = kind != CellKind::Text && kind != CellKind::Floating;
    // Where formats are mixed, only the first one is judged here; the formats of the single cells
    // still go through set_cell_formats.
    if (date_or_time && numbers_only) continue;
    builder_.set_number_format(table_column, kind, std::move(format), every_cell);
  }
}

void SheetTableBuilder::set_cell_formats(std::uint32_t sheet_column, std::size_t table_column) {
  if (sheet_column >= cell_formats_.size() || !cell_formats_[sheet_column].kept) return;
  CellFormatTrack& track = cell_formats_[sheet_column];
  // Keeps the order of track.ids, because the bytes in of_cell are indexes into this list.
  std::vector<CellFormat> formats(track.ids.size());
  for (std::size_t i = 0; i < track.ids.size(); ++i) {
    // An unknown id shows its cells as General does.
    if (!resolve_format(track.ids[i], formats[i].format, formats[i].numbers_only)) formats[i] = {NumberFormat{}, true};
  }
  // of_cell ends at the last cell noted, so it can be shorter than the column when booleans or
  // missing cells follow. It is moved out, which suits build running once on an rvalue.
  builder_.set_cell_formats(table_column, std::move(formats), std::move(track.of_cell));
}

Table SheetTableBuilder::build() && {
  if (!header_row_) {
    builder_.set_formulas_without_result(formulas_without_result_);
    return std::move(builder_).build();  // no columns, but the sheet's name
  }
  if (keep_header_row_) builder_.set_sheet_header_row(*header_row_);
  while (builder_.column_count() <= max_column_) builder_.add_column();
  // From here on builder_ counts columns from min_column_. If the cells span C to E, five columns
  // exist, two are dropped, and sheet column 3 becomes table column 1.
  builder_.drop_leading_columns(min_column_);
  std::vector<Value> labels;
  labels.reserve(std::size_t{max_column_} - min_column_ + 1);
  // Data rows may reach further right than the header row; those columns, like gaps in the header,
  // get an empty text as label.
  labels_.resize(std::size_t{max_column_} + 1);
  for (std::uint32_t c = min_column_; c <= max_column_; ++c)
    labels.push_back(labels_[c] ? std::move(*labels_[c]) : Value(std::string()));
  builder_.set_column_labels(std::move(labels));
  for (std::uint32_t c = min_column_; c <= max_column_; ++c) {
    set_column_formats(c, c - min_column_);
    set_cell_formats(c, c - min_column_);
  }
  builder_.set_formulas_without_result(formulas_without_result_);
  return std::move(builder_).build();
}

}  // namespace sorvane::workbook
