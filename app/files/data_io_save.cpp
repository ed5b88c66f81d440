// The saving side of data_io: save-dialog filters, the default name of a
// filtered file and the writing of a table as the kind of file it came from.

#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "common/ascii.h"
#include "common/errors.h"
#include "common/utf8_path.h"
#include "files/copy_files_beside.h"
#include "files/data_io.h"
#include "files/files_messages.h"
#include "files/os_failure.h"
#include "files/safe_write.h"
#include "files/stderr_silenced.h"
#include "table/csv/csv_writer.h"
#include "table/workbook/package_rewrite.h"
#include "table/workbook/xlsx_writer.h"

namespace sorvane {

const std::vector<FileFilter> SAVE_FILETYPES_CSV = {
    {"CSV/TSV/TXT", "*.csv *.tsv *.txt"}, {"CSV", "*.csv"}, {"TSV", "*.tsv"}, {"TXT", "*.txt"},
    {files_messages::all_files(), "*.*"},
};

const std::vector<FileFilter> SAVE_FILETYPES_EXCEL = {
    {"Excel", "*.xlsx"},
    {"Excel (xlsm)", "*.xlsm"},
    {files_messages::all_files(), "*.*"},
};

namespace {

// The writer a file kind chooses. The kind's text names meet the code only
// in the two functions below that read them.
enum class SavedFormat { Csv, Workbook };

// Exactly "csv" writes text; every other kind ("excel" and anything else) a workbook.
SavedFormat saved_format(std::string_view file_type) {
  return file_type == "csv" ? SavedFormat::Csv : SavedFormat::Workbook;
}

// The loaded file itself, reached by this path or another one (a link, a
// second hard link, a different spelling), is never written.
void refuse_input_file(const std::filesystem::path& path, const std::optional<std::filesystem::path>& input_path) {
  if (!input_path) return;
  std::error_code ec;
  if (std::filesystem::equivalent(path, *input_path, ec)) throw RuntimeFailure(files_messages::overwrites_input());
}

// Whether the path, or a link on the way from it, leads into the process's
// own descriptors (/proc/self/fd/1, /dev/stdout, /dev/fd/2): a file there is
// whatever this program's output or input happens to be.
std::optional<std::string> process_file_on_the_way(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const auto is_process_file = [](const fs::path& p) {
    const std::string text = p.lexically_normal().generic_string();
    return text.starts_with("/proc/") || text.starts_with("/dev/fd/") || text.starts_with("/dev/std");
  };
  std::error_code ec;
  fs::path at = fs::absolute(path, ec);
  for (int hop = 0; hop < 40 && !ec; ++hop) {
    if (is_process_file(at)) return at.lexically_normal().generic_string();
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) break;
    fs::path next = fs::read_symlink(at, ec);
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return std::nullopt;
}

// A target that exists must be a regular file (or a link to one) outside
// the process's descriptors: writing
// "over" a device, a FIFO or a socket would replace it with a file, or
// reach whatever it stands for; a link to nothing is most likely a mistake.
void refuse_special_target(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  if (const std::optional<std::string> process_file = process_file_on_the_way(path))
    throw RuntimeFailure(files_messages::save_target_is_process_file(path, *process_file));
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(path, ec);
  if (ec || !fs::exists(own)) return;  // a new file, or a failure the write reports
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_symlink(own) && (ec == std::errc::no_such_file_or_directory || (!ec && !fs::exists(status))))
    throw RuntimeFailure(files_messages::save_target_dangling_link(path));
  if (ec) throw os_save_failure(ec, path);
  if (!fs::is_regular_file(status) && !fs::is_directory(status))
    throw RuntimeFailure(files_messages::save_target_not_regular(path, status));
}

// Line breaks in text: CRLF, LF and CR each count once.
std::size_t line_breaks(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
  }
  return count;
}

std::size_t character_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// The character at the start of text as a message shows it: itself, or
// U+XXXX for a control character, which would not show.
std::string shown_character(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x20 || lead == 0x7F) {
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lead));
    return code;
  }
  return std::string(text.substr(0, character_length(text[0])));
}

// The writer met a character the encoding cannot hold: finds the first one
// (its line in the file that would have been written, header first, and its
// column) and counts all, cell by cell. Only a failed save pays for it.
UnencodableTextFailure unencodable_failure(const Table& df, Encoding encoding) {
  std::optional<std::string> first;
  std::size_t first_line = 0, first_column = 0, places = 0, line = 1;
  const auto search_cell = [&](std::string_view text, std::size_t column) {
    std::size_t from = 0;
    for (std::size_t at; (at = find_unencodable(text.substr(from), encoding)) != std::string_view::npos;) {
      at += from;
      if (places++ == 0) {
        first = shown_character(text.substr(at));
        first_line = line + line_breaks(text.substr(0, at));
        first_column = column + 1;
      }
      from = at + character_length(text[at]);
    }
  };
  const auto search_record = [&](std::size_t columns, auto cell_at) {
    std::size_t breaks = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      const CellView cell = cell_at(c);
      if (cell.kind() != CellKind::Text) continue;  // the text forms of the others are ASCII
      search_cell(cell.as_text(), c);
      breaks += line_breaks(cell.as_text());
    }
    line += 1 + breaks;
  };
  const std::vector<Value>& labels = df.column_labels();
  search_record(labels.size(), [&](std::size_t c) { return to_view(labels[c]); });
  for (std::size_t r = 0; r < df.row_count(); ++r)
    search_record(labels.size(), [&](std::size_t c) { return df.cell(c, r); });
  return UnencodableTextFailure(files_messages::unencodable_character(first.value_or("?"), first_line, first_column,
                                                                      encoding_display_name(encoding, false),
                                                                      places > 0 ? places - 1 : 0));
}

void save_csv(const Table& df, const std::filesystem::path& path, FileOps& ops, JobProgress* progress,
              const CsvFormat& format) {
  try {
    write_file_safely(
        path, ops,
        [&](TempFile& temp) {
          write_csv(
              df, [&](std::string_view chunk) { temp.write(chunk); }, progress, format);
        },
        progress);
  } catch (const UnencodableCharacter&) {
    // The temporary file is gone; the target was never touched.
    throw unencodable_failure(df, format.encoding);
  }
}

// The filtered copy of the input package, when the table came from an
// .xlsx/.xlsm sheet; the reason it could not be made otherwise.
std::optional<std::string> copy_workbook(const Table& df, const std::filesystem::path& path,
                                         const std::filesystem::path& input_path, FileOps& ops, JobProgress* progress,
                                         const SaveOptions& options) {
  if (file_extension(path) != file_extension(input_path)) return files_messages::values_only_other_format();
  try {
    write_file_safely(
        path, ops,
        [&](TempFile& temp) {
          CopyFilesBeside files(ops, temp);
          copy_filtered_workbook(input_path, df, files, {options.keep_other_sheets}, progress);
        },
        progress);
    return std::nullopt;
  } catch (const CopyUnsupported& e) {
    // Only what the copy cannot keep: a failed write, a cancel, too little
    // memory are no reason to save the values alone and pass on.
    return std::string(e.what());
  }
}

SaveOutcome save_workbook(const Table& df, const std::filesystem::path& path, FileOps& ops, JobProgress* progress,
                          const std::optional<std::filesystem::path>& input_path, const SaveOptions& options) {
  const std::string ext = file_extension(path);
  if (ext == ".xls") throw RuntimeFailure(files_messages::xls_not_writable());
  SaveOutcome outcome;
  if (input_path && saved_as_values_only(*input_path)) {
    outcome.values_only_note = files_messages::xls_values_only_saved();
  } else if (input_path && df.sheet_header_row()) {
    const std::optional<std::string> reason = copy_workbook(df, path, *input_path, ops, progress, options);
    if (!reason) return outcome;
    outcome.values_only_note = files_messages::values_only_saved(*reason);
  }
  const WorkbookFormat format = ext == ".xlsm" ? WorkbookFormat::Xlsm : WorkbookFormat::Xlsx;
  write_file_safely(
      path, ops,
      [&](TempFile& temp) {
        temp.close();  // the library opens the file by its name
        // The library prints its own complaints (with the temporary name) to
        // stderr; its error code reaches the user through our message instead.
        const StderrSilenced quiet;
        write_xlsx(df, temp.path(), format, progress);
      },
      progress);
  return outcome;
}

}  // namespace

bool saved_as_values_only(const std::filesystem::path& input_path) { return file_extension(input_path) == ".xls"; }

std::vector<FileFilter> get_save_filetypes(std::optional<std::string_view> file_type) {
  if (file_type) {
    const std::string kind = ascii_lower(*file_type);
    if (kind == "csv") return SAVE_FILETYPES_CSV;
    if (kind == "excel") return SAVE_FILETYPES_EXCEL;
  }
  return {{files_messages::all_files(), "*.*"}};
}

std::string make_default_filtered_name(const std::filesystem::path& input_path, std::string_view tag) {
  const std::string name = utf8_path(input_path.filename());
  // file_extension lowercases; the name keeps the input's own spelling.
  const std::size_t stem_size = name.size() - file_extension(input_path).size();
  std::string out = name.substr(0, stem_size);
  out += tag;
  out += name.substr(stem_size);
  return out;
}

std::filesystem::path default_output_path(const std::filesystem::path& input_path, std::optional<char> separator) {
  std::string name = make_default_filtered_name(input_path);
  if (file_extension(input_path) == ".xls") name += name.ends_with(".XLS") ? 'X' : 'x';
  if (separator) name = name_for_separator(name, *separator);
  return input_path.parent_path() / path_from_utf8(name);
}

std::string name_for_separator(std::string_view name, char separator) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  const std::string ext = ascii_lower(name.substr(dot));
  const std::string_view wanted = separator == '\t' ? ".tsv" : ".csv";
  if ((ext != ".csv" && ext != ".tsv") || ext == wanted) return std::string(name);
  std::string out(name.substr(0, dot + 1));
  const bool upper = name[dot + 1] >= 'A' && name[dot + 1] <= 'Z';
  for (char c : wanted.substr(1)) out += upper ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

SaveOutcome save_dataframe(const Table& df, const std::filesystem::path& path, std::string_view file_type,
                           const std::optional<std::filesystem::path>& input_path, JobProgress* progress,
                           const SaveOptions& options) {
  FileOps ops;
  return save_dataframe(ops, df, path, file_type, input_path, progress, options);
}

SaveOutcome save_dataframe(FileOps& ops, const Table& df, const std::filesystem::path& path, std::string_view file_type,
                           const std::optional<std::filesystem::path>& input_path, JobProgress* progress,
                           const SaveOptions& options) {
  try {
    refuse_input_file(path, input_path);
    refuse_special_target(path);
    // A cancel (JobCancelled) is no failure and passes unwrapped; the safe
    // write has removed its temporary file on the way.
    switch (saved_format(file_type)) {
      case SavedFormat::Csv: save_csv(df, path, ops, progress, options.text_format); return {};
      case SavedFormat::Workbook: return save_workbook(df, path, ops, progress, input_path, options);
    }
    return {};
  } catch (const UnencodableTextFailure&) {
    throw;
  } catch (const std::system_error& e) {
    throw RuntimeFailure(files_messages::save_failed(os_save_failure(e.code(), path).what()));
  } catch (const std::bad_alloc&) {
    throw RuntimeFailure(files_messages::save_out_of_memory());
  } catch (const std::exception& e) {
    throw RuntimeFailure(files_messages::save_failed(e.what()));
  }
}

}  // namespace sorvane
