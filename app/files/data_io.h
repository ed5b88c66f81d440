#pragma once
// Loading and saving table files: text tables (CSV/TSV/TXT of any candidate
// encoding and separator) and workbooks (.xls, .xlsx, .xlsm). Failures are
// RuntimeFailure with the complete Japanese message, except that a text
// table that cannot be read for its samples throws std::system_error.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "files/text_format.h"
#include "table/table.h"

namespace sorvane {

class FileOps;
class JobProgress;

// "csv" for every text table, "excel" for a workbook.
using FileKind = std::string;

// The lowercased extension of the path's last component, with its dot; empty
// when that component has no dot, or only a first or last one.
std::string file_extension(const std::filesystem::path& path);

// A loaded table and how it was read: the accepted encoding and separator
// for a text table; for a workbook the name of the worksheet that was read
// (absent when the reader could not tell it). The table keeps the sheet's
// name too (Table::sheet_name), so a saved workbook names its sheet alike.
struct LoadResult {
  Table table;
  FileKind file_type;
  std::optional<std::string> encoding;
  std::optional<char> separator;
  std::optional<std::string> sheet_name;
  // Invalid byte sequences read as U+FFFD (LoadOptions::replace_invalid),
  // and the line of the first.
  std::size_t replaced = 0;
  std::size_t first_replaced_line = 0;
  // A text table's encoding with or without its mark, separator and line
  // ends, as a save in the same format writes them.
  std::optional<TextFileFormat> text_format = std::nullopt;
};

struct LoadOptions {
  // A text table whose likeliest encoding fails only on undecodable bytes
  // loads with U+FFFD in place of each invalid sequence.
  bool replace_invalid = false;
};

// A text table that no encoding reads, whose likeliest encoding fails only
// on undecodable bytes: what() is the whole failure message; loading again
// with LoadOptions::replace_invalid may open it.
class UndecodableBytesFailure : public RuntimeFailure {
 public:
  UndecodableBytesFailure(const std::string& message, std::string encoding, std::size_t places, std::size_t first_line)
      : RuntimeFailure(message), encoding_(std::move(encoding)), places_(places), first_line_(first_line) {}
  const std::string& encoding() const noexcept { return encoding_; }
  std::size_t places() const noexcept { return places_; }
  std::size_t first_line() const noexcept { return first_line_; }

 private:
  std::string encoding_;
  std::size_t places_;
  std::size_t first_line_;
};

// With a progress, the bytes read are counted and the job stops with
// JobCancelled soon after the progress asks for it.
LoadResult load_table_file(const std::filesystem::path& path, const LoadOptions& options = {},
                           JobProgress* progress = nullptr);
std::pair<Table, FileKind> load_dataframe(const std::filesystem::path& path, JobProgress* progress = nullptr);

// A save-dialog filter: a label and space-separated wildcard patterns.
struct FileFilter {
  std::string label;
  std::string patterns;
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

extern const std::vector<FileFilter> SAVE_FILETYPES_CSV;
extern const std::vector<FileFilter> SAVE_FILETYPES_EXCEL;

std::vector<FileFilter> get_save_filetypes(std::optional<std::string_view> file_type);
std::string make_default_filtered_name(const std::filesystem::path& input_path, std::string_view tag = "_filtered");
// Where a filtered table is saved unless told otherwise: the default
// filtered name beside the input, where a legacy .xls input gets an .xlsx
// name, since workbooks are written only as .xlsx/.xlsm; a text table saved
// with `separator` gets the extension it goes by (name_for_separator).
std::filesystem::path default_output_path(const std::filesystem::path& input_path,
                                          std::optional<char> separator = std::nullopt);

// A text table's file name with the extension its separator goes by, so
// that a .tsv never holds commas: ".csv" becomes ".tsv" for tabs, ".tsv"
// becomes ".csv" for commas and semicolons (in the name's own case); any
// other name (.txt holds any separator) stays as it is.
std::string name_for_separator(std::string_view name, char separator);

// A text table holds a character the chosen encoding cannot hold; nothing
// was saved. what() names the first, where it is and how many more there are.
class UnencodableTextFailure : public RuntimeFailure {
 public:
  using RuntimeFailure::RuntimeFailure;
};

// How a workbook is saved. A filtered .xlsx/.xlsm is a copy of the input
// with the removed rows deleted; by default it holds only the filtered
// sheet, with keep_other_sheets the whole workbook.
struct SaveOptions {
  bool keep_other_sheets = false;
  CsvFormat text_format;  // how a text table is written
};

// What a save did beyond writing the file: for a workbook that had to be
// written with its values alone, the sentence telling the user why
// (「書式を保てない要素があったため、値だけを保存しました（…）」).
struct SaveOutcome {
  std::optional<std::string> values_only_note;
};

// Whether a workbook read from `input_path` is always saved with its values
// alone: an .xls is (as .xlsx), so its other sheets, formulas and formatting
// never reach the saved file, whatever is asked.
bool saved_as_values_only(const std::filesystem::path& input_path);

// Writes df as the file kind it was read as, a text table in
// options.text_format. `input_path`, when given, is the loaded file, which is
// never overwritten. Throws RuntimeFailure "保存に失敗しました: {reason}", or
// UnencodableTextFailure. With a progress, the rows written are
// counted; a cancel stops with JobCancelled and leaves no file behind.
// A table read from an .xlsx/.xlsm `input_path` is saved as a copy of that
// workbook (to a name of the same kind); what the copy cannot keep safely
// makes it fall back to the values-only writer, and the outcome says so; it
// also says what a table read from an .xls kept and lost.
// A failed save leaves no file and no temporary file behind, and a file
// that was at `path` as it was.
SaveOutcome save_dataframe(const Table& df, const std::filesystem::path& path, std::string_view file_type,
                           const std::optional<std::filesystem::path>& input_path = std::nullopt,
                           JobProgress* progress = nullptr, const SaveOptions& options = {});
// The same through `ops`, whose every call a test may make fail.
SaveOutcome save_dataframe(FileOps& ops, const Table& df, const std::filesystem::path& path, std::string_view file_type,
                           const std::optional<std::filesystem::path>& input_path, JobProgress* progress,
                           const SaveOptions& options);

}  // namespace sorvane
