// The .xlsx/.xlsm reader: the sheet XML streams through expat into a
// SheetTableBuilder, one cell at a time; nothing of the sheet is kept but
// the cells themselves.

#include <charconv>
#include <cstring>

#include "common/ascii.h"
#include "common/errors.h"
#include "common/job_progress.h"
#include "table/table_messages.h"
#include "table/workbook/readers.h"
#include "table/workbook/serial_cells.h"
#include "table/workbook/shared_strings.h"
#include "table/workbook/sheet_table_builder.h"
#include "table/workbook/styles_part.h"
#include "table/workbook/workbook_parts.h"
#include "table/workbook/xml_stream.h"

namespace sorvane::workbook {
namespace {

// How finish_cell reads the text gathered in value_. The t attribute picks it, so the same
// characters "1" may be a number, an index into the shared strings or the boolean true.
enum class CellType : std::uint8_t { Number, Shared, Inline, FormulaText, Boolean, Error, IsoDate };

// A missing t means a number, and so does an unknown one. Text of an unknown type that doesn't
// parse as a number then fails in finish_cell with bad_number instead of being dropped.
CellType cell_type(const char* t) {
  if (!t) return CellType::Number;
  const std::string_view type = t;
  if (type == "s") return CellType::Shared;
  if (type == "inlineStr") return CellType::Inline;
  if (type == "str") return CellType::FormulaText;
  if (type == "b") return CellType::Boolean;
  if (type == "e") return CellType::Error;
  if (type == "d") return CellType::IsoDate;
  return CellType::Number;
}

// Strips just the four characters XML counts as white space. The result points into the caller's
// buffer, so it is valid only as long as value_ isn't changed.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// True only when the whole of `s` is the number: std::from_chars stops at the first character it
// can't use, so "12x" fails on the end pointer. Empty text, leading spaces, a leading '+' and
// out-of-range values fail too. `out` may have been changed even when the result is false.
template <typename T>
bool parse_whole(std::string_view s, T& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "C7" → column 2, row 6. False for anything else or a position outside a worksheet.
bool parse_reference(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
  std::size_t i = 0;
  std::uint32_t col = 0;
  // Letters are digits of base 26 without a zero: "AB12" gives 1 * 26 + 2 = 28, so column index
  // 27. Stopping after four keeps `col` from overflowing; a fifth letter is left for parse_whole,
  // which rejects it.
  for (; i < ref.size() && i < 4; ++i) {
    const char c = ascii_lower(ref[i]);
    if (c < 'a' || c > 'z') break;
    col = col * 26 + static_cast<std::uint32_t>(c - 'a' + 1);
  }
  std::uint32_t r = 0;
  // `row` and `column` are set only after every check has passed, so a caller's values survive a
  // bad reference.
  if (i == 0 || col > kMaxSheetColumns || !parse_whole(ref.substr(i), r) || r == 0 || r > kMaxSheetRows) return false;
  row = r - 1;
  column = col - 1;
  return true;
}

// Date cells (t="d") hold ISO 8601 text: "2024-03-05", "2024-03-05T13:45:00"
// (a fraction of a second and a zone may follow; the Table has neither), or
// a time of day "13:45:00". The cell's number format decides the kind.
bool parse_iso_date(std::string_view s, FormatKind kind, bool date1904, SheetTableBuilder& sheet, std::uint32_t row,
                    std::uint32_t column) {
  // Looks at the first eight characters only, which is how a fraction or zone gets dropped:
  // "13:45:00.5Z" gives 13 * 3600 + 45 * 60 = 49500 seconds.
  const auto parse_clock = [](std::string_view t, std::int64_t& seconds) {
    unsigned h = 0, mi = 0, sec = 0;
    if (t.size() < 8 || t[2] != ':' || t[5] != ':' || !parse_whole(t.substr(0, 2), h) ||
        !parse_whole(t.substr(3, 2), mi) || !parse_whole(t.substr(6, 2), sec) || h > 23 || mi > 59 || sec > 59)
      return false;
    seconds = h * 3600 + mi * 60 + sec;
    return true;
  };
  std::int64_t seconds = 0;
  // A colon in third place can only be a time of day, since a date has a digit of its year there.
  if (s.size() >= 3 && s[2] == ':') {
    if (!parse_clock(s, seconds)) return false;
    if (kind == FormatKind::Duration) sheet.add_duration(row, column, Duration{seconds});
    else sheet.add_time_of_day(row, column, TimeOfDay{seconds});
    return true;
  }
  int y = 0;
  unsigned mo = 0, d = 0;
  if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !parse_whole(s.substr(0, 4), y) ||
      !parse_whole(s.substr(5, 2), mo) || !parse_whole(s.substr(8, 2), d) || mo < 1 || mo > 12 || d < 1 || d > 31)
    return false;
  // A bare date of ten characters keeps `seconds` at 0. Anything longer must go on with 'T' and a
  // full clock, else the whole cell is refused.
  if (s.size() > 10 && (s[10] != 'T' || !parse_clock(s.substr(11), seconds))) return false;
  add_calendar(sheet, row, column, days_from_civil(y, mo, d), seconds, kind, date1904);
  return true;
}

// Turns the parser's events into builder calls. Flags track where the parse stands: start_cell
// resets them, start and text fill them in, and finish_cell acts on them at the closing tag, as
// the value is complete only then. The builder, strings and styles are held by reference and must
// outlive the handler.
class SheetHandler : public XmlHandler {
 public:
  SheetHandler(SheetTableBuilder& sheet, const std::vector<SharedStrings::Span>& strings,
               const std::vector<CellStyle>& styles, bool date1904, JobProgress* progress)
      : sheet_(sheet), strings_(strings), styles_(styles), date1904_(date1904), progress_(progress) {}

  void start(std::string_view name, const char** attributes) override {
    // Outside sheetData only the dimension matters. Elements there that share a name with a cell's
    // parts must not touch the cell state.
    if (!in_sheet_data_) {
      in_sheet_data_ = name == "sheetData";
      if (name == "dimension") expect_rows(find_attribute(attributes, "ref"));
      return;
    }
    if (name == "c") {
      start_cell(attributes);
    } else if (!in_cell_) {
      if (name == "row") start_row(attributes);
    } else if (name == "v") {
      capture_ = true;
      // Set by the tag, not by its text, so that <v/> counts as a value that is present but empty.
      // finish_cell needs the difference.
      has_value_ = true;
    } else if (name == "f") {
      has_formula_ = true;
    } else if (name == "is") {
      in_inline_ = true;
      has_value_ = true;
    } else if (name == "t") {
      // Phonetic runs (rPh) have <t> elements of their own, whose reading aid isn't part of the
      // cell's text. The <t> elements of several rich text runs all append to value_, which joins
      // them.
      capture_ = in_inline_ && phonetic_depth_ == 0;
    } else if (name == "rPh") {
      ++phonetic_depth_;
    }
  }

  void end(std::string_view name) override {
    if (!in_sheet_data_) return;
    if (name == "c") {
      if (in_cell_) finish_cell();
      in_cell_ = false;
    } else if (name == "v" || name == "t") {
      capture_ = false;
    } else if (name == "is") {
      in_inline_ = false;
    } else if (name == "rPh") {
      // A closing tag without its opening one must not wrap the unsigned depth round, which would
      // silence every later <t> of the cell.
      if (phonetic_depth_ > 0) --phonetic_depth_;
    } else if (name == "sheetData") {
      in_sheet_data_ = false;
    }
  }

  void text(std::string_view data) override {
    // Expat may deliver one text in several pieces, so they are appended; start_cell does the
    // clearing.
    if (capture_) value_.append(data);
  }

 private:
  // ref="A1:J100001": the first row is the header, the rest data.
  void expect_rows(const char* ref) {
    // The dimension serves only as an estimate: a missing, single-cell or malformed range is
    // passed over without an error. "A1:J100001" gives rows 0 and 100000, hence 100000 data rows.
    if (!ref) return;
    const std::string_view range = ref;
    const auto colon = range.find(':');
    std::uint32_t first_row = 0, last_row = 0, column = 0;
    if (colon != std::string_view::npos && parse_reference(range.substr(0, colon), first_row, column) &&
        parse_reference(range.substr(colon + 1), last_row, column) && last_row > first_row) {
      sheet_.expect_rows(last_row - first_row);
      if (progress_) progress_->set_total(last_row - first_row);
    }
  }

  void start_row(const char** attributes) {
    if (const char* r = find_attribute(attributes, "r")) {
      std::uint32_t number = 0;
      if (!parse_whole(std::string_view(r), number) || number == 0 || number > kMaxSheetRows)
        throw RuntimeFailure(table_messages::bad_row_number(r));
      row_ = number - 1;
    } else {
      // A row without a number follows the one before it; the first such row is row 0.
      row_ = next_row_;
    }
    next_row_ = row_ + 1;
    next_column_ = 0;
    // Cancelling is checked once in 1024 rows to keep it cheap. Progress reports the row's
    // position, not rows_seen_, because the total taken from the dimension also counts rows the
    // file leaves out.
    if (progress_ && ++rows_seen_ % 1024 == 0) {
      progress_->throw_if_cancelled();
      progress_->set_done(row_);
      progress_->set_count(row_);
    }
  }

  void start_cell(const char** attributes) {
    in_cell_ = true;
    capture_ = in_inline_ = has_value_ = has_formula_ = false;
    phonetic_depth_ = 0;
    value_.clear();
    type_ = CellType::Number;
    style_ = 0;
    const char* ref = nullptr;
    // Attributes come as name and value pointers in turn, ended by a null. One pass picks up all
    // three. An unreadable style number leaves style_ at 0.
    for (const char** a = attributes; *a; a += 2) {
      const char* n = *a;
      if (n[0] == 'r' && n[1] == 0) ref = a[1];
      else if (n[0] == 't' && n[1] == 0) type_ = cell_type(a[1]);
      else if (n[0] == 's' && n[1] == 0) std::from_chars(a[1], a[1] + std::strlen(a[1]), style_);
    }
    if (ref) {
      std::uint32_t row = 0;
      if (!parse_reference(ref, row, column_)) throw RuntimeFailure(table_messages::bad_cell_reference(ref));
      // A cell's own reference places it, even where it disagrees with its row element.
      if (row != row_) {
        row_ = row;
        // Later rows without a number have to continue from where this cell really went.
        next_row_ = row + 1;
      }
    } else {
      column_ = next_column_;
      // parse_reference enforces the column limit for cells with a reference; cells placed by
      // counting need their own check.
      if (column_ >= kMaxSheetColumns)
        throw RuntimeFailure(table_messages::too_many_cells_in_row(std::uint64_t{row_} + 1));
    }
    next_column_ = column_ + 1;
  }

  void finish_cell() {
    // Tools that write formulas without calculating them (openpyxl) leave
    // <v> out or empty; Excel's own empty text result is t="str" with <v/>.
    if (has_formula_ && !(has_value_ && (type_ == CellType::FormulaText || !trim(value_).empty())))
      sheet_.note_formula_without_result();
    // A cell with a style or formula but no value adds nothing to the table.
    if (!has_value_) return;
    // A cell without a style, or with one the styles part lacks, is General.
    const CellStyle style = style_ < styles_.size() ? styles_[style_] : CellStyle{};
    // The add calls below carry no format id, so the builder learns it here.
    sheet_.use_format(style.format_id);
    switch (type_) {
      case CellType::Number: {
        const std::string_view v = trim(value_);
        if (v.empty()) return;
        double number = 0;
        // std::from_chars takes no leading '+', so it is cut off first: "+1.5E3" reads as 1500.
        if (!parse_whole(v.front() == '+' ? v.substr(1) : v, number))
          throw RuntimeFailure(table_messages::bad_number(cell_reference(row_, column_), v));
        add_serial(sheet_, row_, column_, number, style.kind, date1904_);
        return;
      }
      case CellType::Shared: {
        const std::string_view v = trim(value_);
        if (v.empty()) return;  // <v/>: an empty cell, as other readers take it
        std::uint64_t index = 0;
        // The index is unsigned, so "-1" fails to parse. In a workbook without shared strings
        // every index is out of range.
        if (!parse_whole(v, index) || index >= strings_.size())
          throw RuntimeFailure(table_messages::bad_shared_string_index(cell_reference(row_, column_), v));
        // Passes on a position only: the text itself was handed to the builder in read_xlsx.
        sheet_.add_text_at(row_, column_, strings_[index].offset, strings_[index].length);
        return;
      }
      case CellType::Inline:
      case CellType::FormulaText:
        // Text isn't trimmed, as its spaces belong to it. Escapes are decoded in place, so
        // "_x0041_" becomes "A".
        decode_escapes(value_, 0);
        sheet_.add_text(row_, column_, value_);
        return;
      case CellType::Boolean: {
        const std::string_view v = trim(value_);
        if (v.empty()) return;
        if (v != "0" && v != "1" && v != "true" && v != "false")
          throw RuntimeFailure(table_messages::bad_boolean(cell_reference(row_, column_), v));
        sheet_.add_boolean(row_, column_, v == "1" || v == "true");
        return;
      }
      // Error codes such as "#N/A" are kept as text.
      case CellType::Error: sheet_.add_text(row_, column_, trim(value_)); return;
      case CellType::IsoDate: {
        const std::string_view v = trim(value_);
        if (!v.empty() && !parse_iso_date(v, style.kind, date1904_, sheet_, row_, column_))
          throw RuntimeFailure(table_messages::bad_date(cell_reference(row_, column_), v));
        return;
      }
    }
  }

  SheetTableBuilder& sheet_;
  const std::vector<SharedStrings::Span>& strings_;
  const std::vector<CellStyle>& styles_;
  const bool date1904_;
  JobProgress* const progress_;

  std::uint64_t rows_seen_ = 0;
  bool in_sheet_data_ = false;
  bool in_cell_ = false;
  bool in_inline_ = false;
  bool capture_ = false;
  bool has_value_ = false;
  bool has_formula_ = false;
  unsigned phonetic_depth_ = 0;
  // Rows and columns are zero-based here, while the file counts rows from 1.
  std::uint32_t row_ = 0;
  std::uint32_t next_row_ = 0;
  std::uint32_t column_ = 0;
  std::uint32_t next_column_ = 0;
  std::uint32_t style_ = 0;
  CellType type_ = CellType::Number;
  std::string value_;  // reused for every cell
};

}  // namespace

Table read_xlsx(File file, std::uint64_t file_size, JobProgress* progress) {
  ZipArchive archive(std::move(file), file_size);
  const WorkbookParts parts = find_workbook_parts(archive);
  SharedStrings strings;
  if (!parts.shared_strings.empty()) strings = read_shared_strings(archive, parts.shared_strings);
  CellStyles styles;
  if (!parts.styles.empty()) styles = read_cell_styles(archive, parts.styles);

  // The strings are split: the builder takes over their text, while the spans stay here for the
  // handler to look up and must live until the parse ends.
  const std::vector<SharedStrings::Span> spans = std::move(strings.spans);
  SheetTableBuilder sheet(std::move(strings.text));
  sheet.set_sheet_name(parts.sheet_name);
  sheet.keep_header_row();
  sheet.set_text_readings(std::move(strings.readings));
  // Moves out the format codes only; styles.styles stays whole for the handler.
  for (auto& [id, code] : styles.codes) sheet.define_format(id, std::move(code));
  SheetHandler handler(sheet, spans, styles.styles, parts.date1904, progress);
  // Runs the whole parse before returning, calling the handler as it goes. The builder must be
  // fully set up by now, and its table is complete only afterwards.
  parse_xml_member(archive, parts.sheet, handler);
  return std::move(sheet).build();
}

}  // namespace sorvane::workbook
