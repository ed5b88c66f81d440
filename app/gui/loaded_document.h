#pragma once
// The file the window has open: its table, where it came from and how it was
// read. Either nothing is loaded or all of it is, from one successful load;
// the window replaces the whole record then and only then, so a failed or
// cancelled load cannot leave a new table beside an old path.

#include <filesystem>
#include <optional>
#include <utility>

#include "files/data_io.h"
#include "files/text_format.h"
#include "table/table.h"

namespace sorvane {

class LoadedDocument {
 public:
  // Nothing loaded.
  LoadedDocument() = default;
  // `input_text_format` is absent for a workbook.
  LoadedDocument(Table df, std::filesystem::path file_path, FileKind file_type,
                 std::optional<TextFileFormat> input_text_format)
      : df_(std::move(df)),
        file_path_(std::move(file_path)),
        file_type_(std::move(file_type)),
        input_text_format_(std::move(input_text_format)) {}

  bool loaded() const { return df_.has_value(); }
  // Optionals so the window can hand them out as they are: all set or none.
  const std::optional<Table>& df() const { return df_; }
  const std::optional<std::filesystem::path>& file_path() const { return file_path_; }
  const std::optional<FileKind>& file_type() const { return file_type_; }
  // How the loaded text table was written; absent for a workbook or before a load.
  const std::optional<TextFileFormat>& input_text_format() const { return input_text_format_; }

 private:
  std::optional<Table> df_;
  std::optional<std::filesystem::path> file_path_;
  std::optional<FileKind> file_type_;
  std::optional<TextFileFormat> input_text_format_;
};

}  // namespace sorvane
