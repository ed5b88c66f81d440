#include "table/workbook/xlsx_writer.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/job_progress.h"
#include "common/os_trouble.h"
#include "common/utf8_path.h"
#include "table/table_messages.h"
#include "table/workbook/library_errors.h"
#include "table/workbook/shared_strings.h"
#include "table/workbook/sheet_limits.h"
#include "table/workbook/zip_output.h"

namespace sorvane {
namespace {

constexpr std::size_t kMaxRows = workbook::kMaxSheetRows;  // header row included
constexpr std::size_t kMaxColumns = workbook::kMaxSheetColumns;
constexpr std::size_t kMaxCellChars = 32'767;

// Excel's 1900 date system: serial 25569 is 1970-01-01. Serials below 61
// are shifted by the system's phantom 1900-02-29; no serial precedes 1900.
constexpr std::int64_t kSerialOf1970 = 25569;
const std::int32_t kFirstExcelDay = days_from_civil(1900, 1, 1);
const std::int32_t kFirstDayAfterPhantom = days_from_civil(1900, 3, 1);
const std::int32_t kLastExcelDay = days_from_civil(9999, 12, 31);

// Column widths (in characters) at which the date and time formats show in full.
constexpr double kDateWidth = 11;
constexpr double kDateTimeWidth = 19;
constexpr double kClockWidth = 10;

// Excel measures a text in UTF-16 units: a character outside the BMP is two.
std::size_t utf16_length(std::string_view utf8) {
  std::size_t n = 0;
  for (const char byte : utf8) {
    const auto c = static_cast<unsigned char>(byte);
    n += (c & 0xC0) != 0x80;
    n += c >= 0xF0;
  }
  return n;
}

// A text that reads "_x0041_" would come back as "A": the workbook format
// takes "_xHHHH_" for an escaped character, so such a text's "_" is written
// as the escape _x005F_ wherever the reader would find one.
bool escape_at(std::string_view text, std::size_t at) { return workbook::escaped_unit_at(text, at) >= 0; }

bool escapes_needed(std::string_view text) {
  for (std::size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at + 1))
    if (escape_at(text, at)) return true;
  return false;
}

void append_escaped(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (escape_at(text, i)) out += "_x005F";
    out += text[i];
  }
}

std::optional<double> excel_serial(std::int64_t days) {
  if (days < kFirstExcelDay || days > kLastExcelDay) return std::nullopt;
  return static_cast<double>(days + kSerialOf1970 - (days < kFirstDayAfterPhantom ? 1 : 0));
}

// An errno that a failed write of the library leaves and that surely
// tells why (the library keeps no code of its own for it): a failed device,
// or a full disk or quota, a file too large, no permission, a read-only
// disk, as each system numbers them.
bool write_failure_errno(int os_error) {
  if (os_error == EIO) return true;
  const std::optional<OsTrouble> trouble = os_trouble(std::error_code(os_error, std::generic_category()));
  return trouble == OsTrouble::DiskFull || trouble == OsTrouble::QuotaFull || trouble == OsTrouble::TooLarge ||
         trouble == OsTrouble::NoPermission || trouble == OsTrouble::ReadOnly;
}

[[noreturn]] void throw_library_error(lxw_error error, const std::filesystem::path& path) {
  const int os_error = errno;
  if ((error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE) && os_error != 0)
    throw std::system_error(os_error, std::generic_category(), utf8_path(path));
  // A full disk surfaces as a zip error ("ZIP_ERRNO") with errno still set.
  if (write_failure_errno(os_error)) throw std::system_error(os_error, std::generic_category(), utf8_path(path));
  throw RuntimeFailure(table_messages::workbook_not_written(workbook::xlsxwriter_reason(error, lxw_strerror(error))));
}

// ZIP64 is needed once the sheet's XML nears 4 GB; it stays off below that,
// since not every program that opens workbooks reads it. The estimate is
// generous: markup a cell plus text that may grow sixfold when escaped.
bool may_pass_zip_limit(const Table& table) {
  constexpr std::uint64_t kMarkupPerCell = 64;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  std::uint64_t estimate = std::uint64_t{table.row_count() + 1} * table.column_count() * kMarkupPerCell;
  for (std::size_t c = 0; c < table.column_count() && estimate < kLimit; ++c)
    table.for_each_cell(c, [&](RowLabel, const CellView& cell) {
      if (cell.kind() == CellKind::Text) estimate += 6 * std::uint64_t{cell.as_text().size()};
    });
  return estimate >= kLimit;
}

// The library writes numbers with 16 significant digits ("%.16G"), which
// cannot hold every double: 0.30000000000000004 would read back as 0.3. True
// when that text reads back as `number`, as it does for most numbers.
bool library_text_reads_back(double number) {
  // Whole numbers below 10^15, as counts and dates are, always do.
  if (std::fabs(number) < 1e15 && number == std::trunc(number)) return true;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 16);
  double back = 0;
  std::from_chars(text, written.ptr, back);
  return back == number;
}

// The shortest text that reads back as the number (at most 17 significant
// digits), as Excel writes it.
std::string_view exact_number_text(double number, std::array<char, 32>& room) {
  const auto written = std::to_chars(room.data(), room.data() + room.size(), number);
  return {room.data(), static_cast<std::size_t>(written.ptr - room.data())};
}

struct WorkbookDeleter {
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

// Writes the cells of one worksheet row by row, as constant-memory mode needs.
class SheetWriter {
 public:
  SheetWriter(lxw_workbook* workbook, const Table& table, const std::filesystem::path& path)
      : table_(table), path_(path), widths_(table.column_count(), 0) {
    // The input's sheet name when Excel takes it (a name of any reader may
    // be longer than 31 characters or hold []:*?/\), else Sheet1.
    const std::string& name = table.sheet_name();
    const char* sheet_name =
        !name.empty() && workbook_validate_sheet_name(workbook, name.c_str()) == LXW_NO_ERROR ? name.c_str() : nullptr;
    errno = 0;
    sheet_ = workbook_add_worksheet(workbook, sheet_name);
    // In constant-memory mode the sheet's rows go to a temporary file in the
    // system's temporary folder; failing to create it is the usual cause.
    if (sheet_ == nullptr && errno != 0)
      throw RuntimeFailure(table_messages::temporary_file_failed(std::generic_category().message(errno)));
    date_format_ = workbook_add_format(workbook);
    date_time_format_ = workbook_add_format(workbook);
    time_format_ = workbook_add_format(workbook);
    duration_format_ = workbook_add_format(workbook);
    if (sheet_ == nullptr || date_format_ == nullptr || date_time_format_ == nullptr || time_format_ == nullptr ||
        duration_format_ == nullptr)
      throw_library_error(LXW_ERROR_MEMORY_MALLOC_FAILED, path);
    format_set_num_format(date_format_, "yyyy-mm-dd");
    format_set_num_format(date_time_format_, "yyyy-mm-dd hh:mm:ss");
    format_set_num_format(time_format_, "hh:mm:ss");
    // Elapsed hours past 24 show in full, and sums of durations stay durations.
    format_set_num_format(duration_format_, "[h]:mm:ss");
    add_column_formats(workbook);
  }

  ~SheetWriter() {
    if (scratch_ != nullptr) std::fclose(scratch_);
  }
  SheetWriter(const SheetWriter&) = delete;
  SheetWriter& operator=(const SheetWriter&) = delete;

  void write_all(JobProgress* progress) {
    const auto& labels = table_.column_labels();
    for (std::size_t c = 0; c < labels.size(); ++c) write_cell(0, c, to_view(labels[c]));
    end_row(0);
    const std::size_t rows = table_.row_count();
    for (std::size_t r = 0; r < rows; ++r) {
      if (progress) progress->step(r);
      for (std::size_t c = 0; c < labels.size(); ++c) write_cell(r + 1, c, table_.cell(c, r));
      end_row(static_cast<lxw_row_t>(r + 1));
    }
    if (progress) progress->set_rows_done(rows);
  }

 private:
  void check(lxw_error error) const {
    if (error != LXW_NO_ERROR) throw_library_error(error, path_);
  }

  void write_text(lxw_row_t row, lxw_col_t col, std::string_view text, lxw_format* format = nullptr) {
    if (utf16_length(text) > kMaxCellChars)
      throw RuntimeFailure(
          table_messages::cell_too_long(kMaxCellChars, text_form(table_.column_labels()[col]), std::uint64_t{row} + 1));
    text_.clear();  // the library wants a terminated string
    if (escapes_needed(text)) append_escaped(text, text_);
    else text_.assign(text);
    check(worksheet_write_string(sheet_, row, col, text_.c_str(), format));
  }

  void write_date(lxw_row_t row, lxw_col_t col, const CellView& cell, std::int64_t days, double fraction,
                  lxw_format* format, double width) {
    const std::optional<double> serial = excel_serial(days);
    if (!serial) {  // before 1900 or after 9999: Excel has no such date, keep the text
      write_text(row, col, text_form(cell));
      return;
    }
    write_number(row, col, *serial + fraction, format, width);
  }

  // Times as fractions of a day, as Excel holds them, so sums and formulas work.
  void write_clock(lxw_row_t row, lxw_col_t col, const CellView& cell, std::int64_t seconds, lxw_format* format) {
    if (seconds < 0) {  // no negative time in Excel's 1900 date system: keep the text
      write_text(row, col, text_form(cell));
      return;
    }
    write_number(row, col, static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay), format, kClockWidth);
  }

  void put_number(lxw_row_t row, lxw_col_t col, double number, lxw_format* format) {
    check(worksheet_write_number(sheet_, row, col, number, format));
    if (!library_text_reads_back(number)) exact_numbers_.emplace_back(col, number);
  }

  // A row that holds a number the library would write short goes through
  // the scratch file: the library writes the row there (in constant-memory
  // mode a row is held until the next starts, and then written to the
  // sheet's file), those numbers get their exact text, and the row is
  // appended to the sheet's file, which holds the rows before it.
  void end_row(lxw_row_t row) {
    if (exact_numbers_.empty()) return;
    if (scratch_ == nullptr) {
      errno = 0;
      scratch_ = lxw_tmpfile(nullptr);
      if (scratch_ == nullptr)
        throw RuntimeFailure(table_messages::temporary_file_failed(std::generic_category().message(errno)));
    }
    std::FILE* const sheet_file = sheet_->file;
    std::rewind(scratch_);
    sheet_->file = scratch_;
    lxw_worksheet_write_single_row(sheet_);
    sheet_->file = sheet_file;
    const long size = std::ftell(scratch_);
    row_xml_.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    std::rewind(scratch_);
    if (size < 0 || std::fread(row_xml_.data(), 1, row_xml_.size(), scratch_) != row_xml_.size())
      throw_library_error(LXW_ERROR_CREATING_TMPFILE, path_);
    const std::string& fixed = with_exact_numbers(row);
    if (std::fwrite(fixed.data(), 1, fixed.size(), sheet_file) != fixed.size())
      throw_library_error(LXW_ERROR_ZIP_FILE_OPERATION, path_);
    exact_numbers_.clear();
  }

  // row_xml_ with the value of each cell in exact_numbers_ (in column order,
  // as the library writes a row's cells: <c r="B5" s="1"><v>0.3</v></c>)
  // replaced by the number's exact text.
  const std::string& with_exact_numbers(lxw_row_t row) {
    fixed_row_xml_.clear();
    std::size_t from = 0;
    for (const auto& [col, number] : exact_numbers_) {
      char reference[LXW_MAX_CELL_NAME_LENGTH];
      lxw_rowcol_to_cell(reference, row, col);
      const std::string start = std::string("<c r=\"") + reference + '"';
      const std::size_t cell = row_xml_.find(start, from);
      const std::size_t value = cell == std::string::npos ? cell : row_xml_.find("<v>", cell);
      const std::size_t value_end = value == std::string::npos ? value : row_xml_.find("</v>", value);
      if (value_end == std::string::npos) throw std::logic_error("number cell not found in the written row");
      fixed_row_xml_.append(row_xml_, from, value + 3 - from);
      std::array<char, 32> room;
      fixed_row_xml_.append(exact_number_text(number, room));
      from = value_end;
    }
    fixed_row_xml_.append(row_xml_, from);
    return fixed_row_xml_;
  }

  void write_number(lxw_row_t row, lxw_col_t col, double number, lxw_format* format, double width) {
    put_number(row, col, number, format);
    if (widths_[col] < width) {
      widths_[col] = width;
      check(worksheet_set_column(sheet_, col, col, width, nullptr));
    }
  }

  // The input column's own format for cells of this kind, else `fallback`.
  lxw_format* format_of(lxw_col_t col, CellKind kind, lxw_format* fallback) const {
    if (column_formats_.empty()) return fallback;
    lxw_format* own = column_formats_[col][static_cast<std::size_t>(kind)];
    return own != nullptr ? own : fallback;
  }

  // One library format for each distinct number format the columns keep.
  void add_column_formats(lxw_workbook* workbook) {
    std::map<std::pair<std::uint32_t, std::string>, lxw_format*> made;
    constexpr CellKind kinds[] = {CellKind::Text,     CellKind::Integer,   CellKind::Floating, CellKind::Date,
                                  CellKind::DateTime, CellKind::TimeOfDay, CellKind::Duration};
    for (std::size_t c = 0; c < table_.column_count(); ++c) {
      for (CellKind kind : kinds) {
        const NumberFormat* format = table_.number_format(c, kind);
        if (format == nullptr) continue;
        if (column_formats_.empty()) column_formats_.resize(table_.column_count(), {});
        lxw_format*& f = made[{format->builtin_id, format->code}];
        if (f == nullptr) {
          f = workbook_add_format(workbook);
          if (f == nullptr) throw_library_error(LXW_ERROR_MEMORY_MALLOC_FAILED, path_);
          if (format->code.empty()) format_set_num_format_index(f, static_cast<uint8_t>(format->builtin_id));
          else format_set_num_format(f, format->code.c_str());
        }
        column_formats_[c][static_cast<std::size_t>(kind)] = f;
      }
    }
  }

  void write_cell(std::size_t r, std::size_t c, const CellView& cell) {
    const auto row = static_cast<lxw_row_t>(r);
    const auto col = static_cast<lxw_col_t>(c);
    // The header row is written as it is, without the columns' formats.
    const auto format = [&](CellKind kind, lxw_format* fallback) {
      return r == 0 ? fallback : format_of(col, kind, fallback);
    };
    switch (cell.kind()) {
      case CellKind::Missing: return;
      case CellKind::Text: write_text(row, col, cell.as_text(), format(CellKind::Text, nullptr)); return;
      case CellKind::Integer:
        put_number(row, col, static_cast<double>(cell.as_integer()), format(CellKind::Integer, nullptr));
        return;
      case CellKind::Floating:
        // Excel has no NaN or infinity; such a number would make the file unreadable.
        if (std::isfinite(cell.as_floating()))
          put_number(row, col, cell.as_floating(), format(CellKind::Floating, nullptr));
        else write_text(row, col, text_form(cell));
        return;
      case CellKind::Boolean:
        check(worksheet_write_boolean(sheet_, row, col, cell.as_boolean() ? 1 : 0, nullptr));
        return;
      case CellKind::Date:
        write_date(row, col, cell, cell.as_date().days, 0.0, format(CellKind::Date, date_format_), kDateWidth);
        return;
      case CellKind::DateTime: {
        const DayAndSecond t = day_and_second(cell.as_date_time());
        const double fraction = static_cast<double>(t.second) / static_cast<double>(kSecondsPerDay);
        write_date(row, col, cell, t.day, fraction, format(CellKind::DateTime, date_time_format_), kDateTimeWidth);
        return;
      }
      case CellKind::TimeOfDay:
        write_clock(row, col, cell, cell.as_time_of_day().seconds, format(CellKind::TimeOfDay, time_format_));
        return;
      case CellKind::Duration:
        write_clock(row, col, cell, cell.as_duration().seconds, format(CellKind::Duration, duration_format_));
        return;
    }
  }

  const Table& table_;
  const std::filesystem::path& path_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* date_format_ = nullptr;
  lxw_format* date_time_format_ = nullptr;
  lxw_format* time_format_ = nullptr;
  lxw_format* duration_format_ = nullptr;
  static constexpr std::size_t kCellKinds = static_cast<std::size_t>(CellKind::Duration) + 1;
  std::vector<std::array<lxw_format*, kCellKinds>> column_formats_;  // by column and CellKind; empty: none kept
  std::vector<double> widths_;
  std::string text_;
  std::vector<std::pair<lxw_col_t, double>> exact_numbers_;  // of the row being written
  std::FILE* scratch_ = nullptr;                             // where such a row is written first
  std::string row_xml_;
  std::string fixed_row_xml_;
};

constexpr std::string_view kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr std::string_view kMacroWorkbookType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";

[[noreturn]] void throw_zip_error(zip_t* archive) { workbook::throw_zip_error(zip_get_error(archive)); }

// libxlsxwriter marks a workbook macro-enabled only when it holds a VBA
// project; Excel refuses an .xlsm name on a plain workbook, so the content
// type of the workbook part is changed in the finished file.
void mark_macro_enabled(const std::filesystem::path& path) {
  int open_error = 0;
  zip_t* archive = zip_open(utf8_path(path).c_str(), 0, &open_error);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, open_error);
    try {
      workbook::throw_zip_error(&error);
    } catch (...) {
      zip_error_fini(&error);
      throw;
    }
  }
  std::unique_ptr<zip_t, decltype(&zip_discard)> guard(archive, &zip_discard);

  const zip_int64_t index = zip_name_locate(archive, "[Content_Types].xml", 0);
  zip_stat_t stat;
  if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) throw_zip_error(archive);
  std::string types(static_cast<std::size_t>(stat.size), '\0');
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) throw_zip_error(archive);
  const zip_int64_t got = zip_fread(file, types.data(), types.size());
  zip_fclose(file);
  if (got != static_cast<zip_int64_t>(types.size())) throw_zip_error(archive);

  const std::size_t at = types.find(kWorkbookType);
  if (at == std::string::npos) throw RuntimeFailure(table_messages::content_type_missing());
  types.replace(at, kWorkbookType.size(), kMacroWorkbookType);

  zip_source_t* source = zip_source_buffer(archive, types.data(), types.size(), 0);
  if (source == nullptr) throw_zip_error(archive);
  if (zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) != 0) {
    zip_source_free(source);
    throw_zip_error(archive);
  }
  if (zip_close(archive) != 0) throw_zip_error(archive);
  guard.release();
}

}  // namespace

void write_xlsx(const Table& table, const std::filesystem::path& path, WorkbookFormat format, JobProgress* progress) {
  if (table.row_count() + 1 > kMaxRows)
    throw RuntimeFailure(table_messages::too_many_rows(kMaxRows, std::uint64_t{table.row_count()} + 1));
  if (table.column_count() > kMaxColumns)
    throw RuntimeFailure(table_messages::too_many_columns(kMaxColumns, table.column_count()));

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = may_pass_zip_limit(table) ? LXW_TRUE : LXW_FALSE;
  std::unique_ptr<lxw_workbook, WorkbookDeleter> workbook(workbook_new_opt(utf8_path(path).c_str(), &options));
  if (!workbook) throw_library_error(LXW_ERROR_MEMORY_MALLOC_FAILED, path);

  if (progress) progress->set_total(table.row_count());
  SheetWriter(workbook.get(), table, path).write_all(progress);
  errno = 0;
  const lxw_error closed = workbook_close(workbook.release());  // frees the workbook in every case
  if (closed != LXW_NO_ERROR) throw_library_error(closed, path);

  if (format == WorkbookFormat::Xlsm) mark_macro_enabled(path);
}

}  // namespace sorvane
