// A worksheet substream: its cell records are gathered, put in sheet order
// (most writers keep it, some do not) and handed to the sheet-table builder.

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/biff_records.h"
#include "table/workbook/little_endian.h"
#include "table/workbook/serial_cells.h"
#include "table/workbook/sheet_table_builder.h"
#include "table/workbook/xls_workbook.h"

namespace sorvane::workbook {
namespace {

using biff::Record;

enum class CellType : std::uint8_t { Number, Text, Boolean, Error };

// 16 bytes: a sheet's cells are all held before they are sorted.
struct Cell {
  std::uint16_t row;  // BIFF rows and columns fit 16 bits
  std::uint16_t column;
  std::uint16_t xf;  // the cell's format (XF) record: its number format
  CellType type;
  std::uint64_t payload;  // the number's bits; a text's offset << 24 | length; a boolean; an error code
  std::uint64_t key() const { return std::uint64_t{row} << 16 | column; }
};
static_assert(sizeof(Cell) == 16);

constexpr unsigned kTextLengthBits = 24;
// Cell records of BIFF2 (INTEGER, NUMBER, LABEL, BOOLERR) and the early RK:
// they carry values in a layout this reader does not read, so meeting one
// stops the load rather than dropping its value.
constexpr std::uint16_t kUnreadCellRecords[] = {0x0002, 0x0003, 0x0004, 0x0005, 0x007E};
constexpr std::uint16_t kSharedFormula = 0x04BC;
constexpr std::uint16_t kArray = 0x0221;
constexpr std::uint16_t kTable = 0x0236;

const char* error_text(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    default: return nullptr;
  }
}

// RK: a number in 30 bits, either an integer or a double's top bits,
// optionally divided by 100.
double rk_value(std::uint32_t rk) {
  double v;
  if (rk & 2) v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  else v = std::bit_cast<double>(std::uint64_t{rk & 0xFFFFFFFC} << 32);
  return rk & 1 ? v / 100 : v;
}

class SheetReader {
 public:
  SheetReader(std::string_view stream, XlsGlobals& globals) : stream_(stream), globals_(globals) {}

  // False when the sheet is a dialog sheet.
  bool read(biff::RecordStream& records, std::uint64_t& budget) {
    unsigned depth = 1;  // charts embedded in the sheet are substreams of their own
    Record r;
    while (depth > 0 && records.next(r)) {
      if (budget < 4 + r.body.size()) throw RuntimeFailure(table_messages::sheet_position_loops(biff::describe(r)));
      budget -= 4 + r.body.size();
      if (r.type == biff::kBof) ++depth;
      else if (r.type == biff::kEof) --depth;
      else if (depth == 1 && !cell_record(records, r)) return false;
    }
    return true;
  }

  Table build(const std::string& name) && {
    if (unread_cells_ > 0)
      throw RuntimeFailure(table_messages::unread_cell_records(unread_cells_, first_unread_cell_, first_unread_type_));
    if (!sorted_) {
      std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.key() < b.key(); });
      // A cell written twice keeps its last value.
      std::vector<Cell> unique;
      unique.reserve(cells_.size());
      for (std::size_t i = 0; i < cells_.size(); ++i)
        if (i + 1 == cells_.size() || cells_[i + 1].key() != cells_[i].key()) unique.push_back(cells_[i]);
      cells_ = std::move(unique);
    }
    SheetTableBuilder sheet(std::move(globals_.text));
    sheet.set_sheet_name(name);
    for (auto& [id, code] : globals_.format_codes) sheet.define_format(id, std::move(code));
    if (!cells_.empty()) sheet.expect_rows(cells_.back().row - cells_.front().row);
    for (const Cell& c : cells_) {
      // An XF the workbook lacks is General, as Excel takes it.
      const bool known_xf = c.xf < globals_.xf_formats.size();
      sheet.use_format(known_xf ? globals_.xf_formats[c.xf] : 0);
      switch (c.type) {
        case CellType::Number: {
          const FormatKind kind = known_xf ? globals_.xf_kinds[c.xf] : FormatKind::Number;
          add_serial(sheet, c.row, c.column, std::bit_cast<double>(c.payload), kind, globals_.date1904);
          break;
        }
        case CellType::Text:
          sheet.add_text_at(c.row, c.column, c.payload >> kTextLengthBits, c.payload & ((1u << kTextLengthBits) - 1));
          break;
        case CellType::Boolean: sheet.add_boolean(c.row, c.column, c.payload != 0); break;
        case CellType::Error: sheet.add_text(c.row, c.column, error_text(static_cast<std::uint8_t>(c.payload))); break;
      }
    }
    return std::move(sheet).build();
  }

 private:
  // False for the WSBOOL record of a dialog sheet.
  bool cell_record(biff::RecordStream& records, const Record& r) {
    // A formula's text result follows it, after its shared or array formula if any.
    if (r.type != biff::kString && r.type != kSharedFormula && r.type != kArray && r.type != kTable)
      pending_formula_text_ = false;
    switch (r.type) {
      case biff::kWsBool: return r.body.size() < 2 || (le16(r.body, 0) & 0x0010) == 0;
      case biff::kDimension: reserve_cells(r); break;
      case biff::kNumber:
        biff::require_size(r, 14);
        add_number(r, le16(r.body, 2), le16(r.body, 4), le_double(r.body, 6));
        break;
      case biff::kRk:
        biff::require_size(r, 10);
        add_number(r, le16(r.body, 2), le16(r.body, 4), rk_value(le32(r.body, 6)));
        break;
      case biff::kMulRk: {
        biff::require_size(r, 12);
        const std::size_t count = (r.body.size() - 6) / 6;
        for (std::size_t i = 0; i < count; ++i)
          add_number(r, le16(r.body, 2) + static_cast<std::uint32_t>(i), le16(r.body, 4 + 6 * i),
                     rk_value(le32(r.body, 6 + 6 * i)));
        break;
      }
      case biff::kLabelSst: {
        biff::require_size(r, 10);
        const std::uint32_t index = le32(r.body, 6);
        if (index >= globals_.shared_strings.size())
          throw RuntimeFailure(table_messages::shared_string_index_outside(reference(r), index));
        add_text(r, le16(r.body, 2), globals_.shared_strings[index]);
        break;
      }
      case biff::kLabel:
      case biff::kRString:
        biff::require_size(r, 8);
        add_text(r, le16(r.body, 2), read_text(r, {r.body.substr(6)}));
        break;
      case biff::kBoolErr:
        biff::require_size(r, 8);
        add_boolean_or_error(r, static_cast<std::uint8_t>(r.body[6]), r.body[7] != 0);
        break;
      case biff::kFormula:
      case biff::kFormulaBiff3:
      case biff::kFormulaBiff4: formula(r); break;
      case biff::kString:
        if (pending_formula_text_) {
          std::vector<std::string_view> parts = records.with_continues(r);
          add_text(formula_cell_, le16(formula_cell_.body, 2), read_text(formula_cell_, std::move(parts)));
        }
        pending_formula_text_ = false;
        break;
      default:
        if (std::find(std::begin(kUnreadCellRecords), std::end(kUnreadCellRecords), r.type) !=
            std::end(kUnreadCellRecords)) {
          if (unread_cells_++ == 0) {
            first_unread_cell_ = reference(r);
            first_unread_type_ = r.type;
          }
        }
        break;
    }
    return true;
  }

  std::string reference(const Record& r) const {
    return r.body.size() >= 4 ? cell_reference(le16(r.body, 0), le16(r.body, 2)) : biff::describe(r);
  }

  // A DIMENSION is a hint only: it may lie, so the reservation stays within
  // what the rest of the stream could hold (a cell takes 6 bytes at least).
  void reserve_cells(const Record& r) {
    std::uint64_t rows = 0, columns = 0;
    if (globals_.biff8 && r.body.size() >= 12) {
      rows = le32(r.body, 4) > le32(r.body, 0) ? le32(r.body, 4) - le32(r.body, 0) : 0;
      columns = le16(r.body, 10) > le16(r.body, 8) ? le16(r.body, 10) - le16(r.body, 8) : 0;
    } else if (!globals_.biff8 && r.body.size() >= 8) {
      rows = le16(r.body, 2) > le16(r.body, 0) ? le16(r.body, 2) - le16(r.body, 0) : 0;
      columns = le16(r.body, 6) > le16(r.body, 4) ? le16(r.body, 6) - le16(r.body, 4) : 0;
    }
    const std::uint64_t rest = stream_.size() - std::min(stream_.size(), r.offset);
    if (cells_.empty()) cells_.reserve(std::min(rows * columns, rest / 6));
  }

  void push(const Record& r, std::uint32_t column, std::uint16_t xf, CellType type, std::uint64_t payload) {
    if (column >= kMaxSheetColumns) throw RuntimeFailure(table_messages::cell_outside_sheet(biff::describe(r)));
    const Cell cell{le16(r.body, 0), static_cast<std::uint16_t>(column), xf, type, payload};
    if (!cells_.empty() && cell.key() <= cells_.back().key()) sorted_ = false;
    cells_.push_back(cell);
  }

  void add_number(const Record& r, std::uint32_t column, std::uint16_t xf, double v) {
    push(r, column, xf, CellType::Number, std::bit_cast<std::uint64_t>(v));
  }

  void add_text(const Record& r, std::uint32_t column, TextSpan text) {
    if (text.length == 0) return;  // an empty text is a missing cell
    push(r, column, le16(r.body, 4), CellType::Text, text.offset << kTextLengthBits | text.length);
  }

  void add_boolean_or_error(const Record& r, std::uint8_t value, bool error) {
    if (error && !error_text(value)) throw RuntimeFailure(table_messages::bad_error_value(reference(r), value));
    push(r, le16(r.body, 2), le16(r.body, 4), error ? CellType::Error : CellType::Boolean, value);
  }

  // The result a FORMULA record keeps of its last calculation: a number, or
  // after the marker 0xFFFF a text (in the STRING record that follows), a
  // boolean, an error or an empty text.
  void formula(const Record& r) {
    biff::require_size(r, 14);
    if (le16(r.body, 12) != 0xFFFF) {
      add_number(r, le16(r.body, 2), le16(r.body, 4), le_double(r.body, 6));
      return;
    }
    switch (static_cast<std::uint8_t>(r.body[6])) {
      case 0:
        pending_formula_text_ = true;
        formula_cell_ = r;
        break;
      case 1: add_boolean_or_error(r, static_cast<std::uint8_t>(r.body[8]), false); break;
      case 2: add_boolean_or_error(r, static_cast<std::uint8_t>(r.body[8]), true); break;
      default: break;  // 3: an empty text
    }
  }

  // The text of a LABEL, RSTRING or STRING record, appended to the text store.
  TextSpan read_text(const Record& r, std::vector<std::string_view> parts) {
    const std::string what = table_messages::cell_text_label(reference(r));
    TextSpan span{globals_.text.size(), 0};
    if (globals_.biff8) {
      ContinuedReader in(std::move(parts), what);
      in.unicode_string(2, false, globals_.text);
    } else {
      const std::string_view body = parts.front();
      const std::size_t length = body.size() >= 2 ? le16(body, 0) : 0;
      if (body.size() < 2 + length) throw RuntimeFailure(table_messages::text_past_record(what, length));
      globals_.code_page.append(body.substr(2, length), globals_.text);
    }
    span.length = globals_.text.size() - span.offset;
    if (span.length >> kTextLengthBits) throw RuntimeFailure(table_messages::text_too_long(what));
    return span;
  }

  std::string_view stream_;
  XlsGlobals& globals_;
  std::vector<Cell> cells_;
  bool sorted_ = true;
  bool pending_formula_text_ = false;
  Record formula_cell_;
  std::uint64_t unread_cells_ = 0;
  std::string first_unread_cell_;
  std::uint16_t first_unread_type_ = 0;
};

}  // namespace

std::optional<Table> read_worksheet(std::string_view stream, const XlsGlobals::Sheet& sheet, XlsGlobals& globals,
                                    std::uint64_t& budget) {
  const std::size_t offset = sheet.offset;
  biff::RecordStream records(stream, offset);
  Record bof;
  if (offset >= stream.size() || !records.next(bof) || bof.type != biff::kBof)
    throw RuntimeFailure(table_messages::no_sheet_bof(offset));
  biff::require_size(bof, 4);
  if (le16(bof.body, 2) != biff::kWorksheetSubstream) return std::nullopt;
  const std::size_t text_before = globals.text.size();
  SheetReader reader(stream, globals);
  if (reader.read(records, budget)) return std::move(reader).build(sheet.name);
  globals.text.resize(text_before);  // the texts of a dialog sheet
  return std::nullopt;
}

}  // namespace sorvane::workbook
