// The saving side of data_io: save-dialog filters, the default name of a
// filtered file and the writing of a table as the kind of file it came from.

#include <new>
#include <string>
#include <system_error>

#include "common/ascii.h"
#include "common/errors.h"
#include "common/utf8_path.h"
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
    {"CSV/TSV/TXT", "*.csv *.tsv *.txt"},
    {"CSV", "*.csv"},
    {"TSV", "*.tsv"},
    {"TXT", "*.txt"},
    {"すべてのファイル", "*.*"},
};

const std::vector<FileFilter> SAVE_FILETYPES_EXCEL = {
    {"Excel", "*.xlsx"},
    {"Excel (xls)", "*.xls"},
    {"Excel (xlsm)", "*.xlsm"},
    {"すべてのファイル", "*.*"},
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
  if (std::filesystem::equivalent(path, *input_path, ec))
    throw RuntimeFailure(files_messages::overwrites_input());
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

void save_csv(const Table& df, const std::filesystem::path& path, FileOps& ops, JobProgress* progress) {
  write_file_safely(path, ops, [&](TempFile& temp) {
    write_csv(df, [&](std::string_view chunk) { temp.write(chunk); }, progress);
  });
}

// The filtered copy of the input package, when the table came from an
// .xlsx/.xlsm sheet; the reason it could not be made otherwise.
std::optional<std::string> copy_workbook(const Table& df, const std::filesystem::path& path,
                                         const std::filesystem::path& input_path, FileOps& ops, JobProgress* progress,
                                         const SaveOptions& options) {
  if (file_extension(path) != file_extension(input_path)) return files_messages::values_only_other_format();
  try {
    write_file_safely(path, ops, [&](TempFile& temp) {
      temp.close();  // the library writes the archive by its name
      copy_filtered_workbook(input_path, df, temp.path(), {options.keep_other_sheets}, progress);
    });
    return std::nullopt;
  } catch (const CopyUnsupported& e) {
    return std::string(e.what());
  }
}

SaveOutcome save_workbook(const Table& df, const std::filesystem::path& path, FileOps& ops, JobProgress* progress,
                          const std::optional<std::filesystem::path>& input_path, const SaveOptions& options) {
  const std::string ext = file_extension(path);
  if (ext == ".xls")
    throw RuntimeFailure(files_messages::xls_not_writable());
  SaveOutcome outcome;
  if (input_path && df.sheet_header_row()) {
    const std::optional<std::string> reason = copy_workbook(df, path, *input_path, ops, progress, options);
    if (!reason) return outcome;
    outcome.values_only_note = files_messages::values_only_saved(*reason);
  }
  const WorkbookFormat format = ext == ".xlsm" ? WorkbookFormat::Xlsm : WorkbookFormat::Xlsx;
  write_file_safely(path, ops, [&](TempFile& temp) {
    temp.close();  // the library opens the file by its name
    // The library prints its own complaints (with the temporary name) to
    // stderr; its error code reaches the user through our message instead.
    const StderrSilenced quiet;
    write_xlsx(df, temp.path(), format, progress);
  });
  return outcome;
}

}  // namespace

std::vector<FileFilter> get_save_filetypes(std::optional<std::string_view> file_type) {
  if (file_type) {
    const std::string kind = ascii_lower(*file_type);
    if (kind == "csv") return SAVE_FILETYPES_CSV;
    if (kind == "excel") return SAVE_FILETYPES_EXCEL;
  }
  return {{"すべてのファイル", "*.*"}};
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

SaveOutcome save_dataframe(const Table& df, const std::filesystem::path& path, std::string_view file_type,
                           const std::optional<std::filesystem::path>& input_path, JobProgress* progress,
                           const SaveOptions& options) {
  FileOps ops;
  try {
    refuse_input_file(path, input_path);
    refuse_special_target(path);
    // A cancel (JobCancelled) is no failure and passes unwrapped; the safe
    // write has removed its temporary file on the way.
    switch (saved_format(file_type)) {
      case SavedFormat::Csv: save_csv(df, path, ops, progress); return {};
      case SavedFormat::Workbook: return save_workbook(df, path, ops, progress, input_path, options);
    }
    return {};
  } catch (const std::system_error& e) {
    throw RuntimeFailure(files_messages::save_failed(os_save_failure(e.code(), path).what()));
  } catch (const std::bad_alloc&) {
    throw RuntimeFailure(files_messages::save_out_of_memory());
  } catch (const std::exception& e) {
    throw RuntimeFailure(files_messages::save_failed(e.what()));
  }
}

}  // namespace sorvane
