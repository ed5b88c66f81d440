#pragma once
// Turns the cells of a worksheet, given by position, into a Table. The first
// row that holds a cell gives the column labels; leading blank rows and
// columns are skipped and trailing ones dropped; blank rows between kept.
// Memory grows with the cells: a cell is appended to its column at once.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/table.h"
#include "table/workbook/sheet_limits.h"

namespace sorvane::workbook {

// "C7" for row 6, column 2 (both from 0).
std::string cell_reference(std::uint32_t row, std::uint32_t column);

class SheetTableBuilder {
 public:
  // `text_store` holds texts that add_text_at may address (shared strings).
  explicit SheetTableBuilder(std::string text_store = {});

  // Rows and columns count from 0. Rows come in ascending order and the
  // cells of a row in ascending columns; anything else fails. Missing cells
  // are simply not added; an empty text counts as missing.
  void add_text(std::uint32_t row, std::uint32_t column, std::string_view text);
  void add_text_at(std::uint32_t row, std::uint32_t column, std::uint64_t offset, std::uint64_t length);
  void add_floating(std::uint32_t row, std::uint32_t column, double v);
  void add_integer(std::uint32_t row, std::uint32_t column, std::int64_t v);
  void add_boolean(std::uint32_t row, std::uint32_t column, bool v);
  void add_date(std::uint32_t row, std::uint32_t column, Date v);
  void add_date_time(std::uint32_t row, std::uint32_t column, DateTime v);
  void add_time_of_day(std::uint32_t row, std::uint32_t column, TimeOfDay v);
  void add_duration(std::uint32_t row, std::uint32_t column, Duration v);

  // The number of data rows the sheet says it has (its dimension), so that
  // columns are allocated once. Only a hint: a wrong one costs no cells.
  void expect_rows(std::uint32_t rows) { expected_rows_ = std::min(rows, kMaxSheetRows); }

  // The worksheet's name as the workbook gives it; the Table keeps it.
  void set_sheet_name(std::string name) { builder_.set_sheet_name(std::move(name)); }
  // The Table keeps the header's sheet row (an .xlsx reader's; a filtered
  // copy of the package finds its rows by it).
  void keep_header_row() { keep_header_row_ = true; }
  // The readings the workbook stored with its texts; the Table keeps them.
  void set_text_readings(TextReadings readings) { builder_.set_text_readings(std::move(readings)); }

  // Number formats, so that a saved workbook shows each column as the input
  // did. A reader defines the workbook's own format codes by id, and names
  // the format of the cells it adds next with use_format (the id of a
  // definition or of a built-in format; kNoFormat when it cannot tell). A
  // column keeps, per kind of cell, the one format all its cells of that
  // kind used; where they used several, the first one is kept for showing
  // the column's values only (Table::shown_format), and from then on the
  // format of each cell (Table::cell_formats).
  static constexpr std::uint32_t kNoFormat = 0xFFFFFFFF;
  void define_format(std::uint32_t id, std::string code);
  void use_format(std::uint32_t id) { format_ = id; }

  // A formula cell that holds no result, which the table takes as missing;
  // the Table counts them.
  void note_formula_without_result() { ++formulas_without_result_; }

  Table build() &&;

 private:
  // The column a data cell goes to, or null for a cell of the header row,
  // whose label the caller sets in labels_[column].
  ColumnBuilder* place(std::uint32_t row, std::uint32_t column);
  void check_order(std::uint32_t row, std::uint32_t column);
  void check_size(std::uint64_t rows) const;
  void note_format(std::uint32_t column, CellKind kind);
  void set_column_formats(std::uint32_t sheet_column, std::size_t table_column);
  void set_cell_formats(std::uint32_t sheet_column, std::size_t table_column);
  // The format of a format id, and whether it shows dates or times; false
  // for an id the workbook never defined.
  bool resolve_format(std::uint32_t id, NumberFormat& format, bool& numbers_only) const;
  void start_cell_formats(std::uint32_t column);
  void note_cell_format(std::uint32_t column, std::size_t row, std::uint32_t id);

  TableBuilder builder_;
  std::vector<std::optional<Value>> labels_;  // by sheet column
  std::optional<std::uint32_t> header_row_;
  std::uint32_t min_column_ = 0;
  std::uint32_t max_column_ = 0;
  std::uint32_t last_row_ = 0;
  std::uint32_t last_column_ = 0;
  std::uint64_t cells_ = 0;
  std::uint32_t expected_rows_ = 0;
  std::uint64_t reserved_cells_ = 0;

  static constexpr std::size_t kFormatSlots = 6;  // text, number, date, date-time, time of day, duration
  std::vector<std::pair<std::uint32_t, std::string>> format_codes_;
  struct FormatSlot {
    std::uint32_t every = 0;  // kUnseen, kMixed, or the one format id
    std::uint32_t first = 0;  // the format id of the first cell
  };
  std::vector<std::array<FormatSlot, kFormatSlots>> column_formats_;  // by sheet column
  // The format of each cell of a column, kept from the moment one kind of
  // its cells meets a second format: one byte a cell, only for such columns.
  struct CellFormatTrack {
    bool kept = false;
    std::vector<std::uint32_t> ids;     // format ids by index
    std::vector<std::uint8_t> of_cell;  // by data row
    std::uint32_t last_id = kNoFormat;
    std::uint8_t last_index = kNoCellFormat;
  };
  std::vector<CellFormatTrack> cell_formats_;  // by sheet column; may be shorter
  std::uint64_t formulas_without_result_ = 0;
  std::uint32_t format_ = kNoFormat;
  bool keep_header_row_ = false;
};

}  // namespace sorvane::workbook
