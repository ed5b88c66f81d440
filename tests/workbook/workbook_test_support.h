#pragma once
// Helpers of the workbook tests: zip archives from in-memory members,
// minimal packages around hand-written sheet XML, and cell kinds. The
// shared ones (folders, bytes, tables read back) come with it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"
#include "support/table_text.h"
#include "support/temp_folder.h"
#include "table/table.h"
#include "table/workbook/copy_files.h"

namespace sorvane::test {

struct ZipMember {
  std::string name;
  std::string data;
};
// Deflates each member at `level` (1 fastest, 9 smallest).
void write_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members, int level = 6);

// One sheet of a hand-made package.
struct SheetSpec {
  std::string xml;    // the whole worksheet (or chartsheet) document
  std::string state;  // "" or "hidden"
  bool chart_sheet = false;
};

// A minimal .xlsx package: content types, package relationships, the
// workbook with its sheets in order, and the optional parts.
struct PackageLayout {
  std::vector<SheetSpec> sheets;
  std::vector<std::string> sheet_names;  // by position, escaped for XML; beyond them Sheet1, Sheet2, ...
  std::string shared_strings;            // whole sst document; empty: no part
  std::string styles;                    // whole styleSheet document; empty: no part
  std::string workbook_pr;               // attributes of workbookPr, e.g. date1904="1"
  bool absolute_targets = false;         // "/xl/worksheets/sheet1.xml" instead of "worksheets/sheet1.xml"
  std::vector<ZipMember> members() const;
};

// A worksheet document around the inner XML of sheetData.
std::string worksheet(std::string_view sheet_data);
// A package of one worksheet with the given sheetData and optional parts.
PackageLayout one_sheet(std::string_view sheet_data);
// A shared strings document from the inner XML of its si items.
std::string shared_strings(std::string_view items);
// A styles document whose cellXfs are the given numFmtIds, after the given numFmt elements.
std::string styles(std::string_view num_fmts, const std::vector<unsigned>& xf_format_ids);

// The files of a workbook copy, written plainly: the archive at `output`,
// the temporary sheets beside it, removed when this object goes.
class PlainCopyFiles : public CopyFiles {
 public:
  explicit PlainCopyFiles(const std::filesystem::path& output) : output_path_(output), output_(output, "wb") {}
  ~PlainCopyFiles() override;
  std::FILE* output() override { return output_.get(); }
  void close_output() override { output_.close(); }
  File new_temporary(std::filesystem::path& path) override;
  void write(std::FILE* file, std::string_view bytes) override;
  void close(File& file) override { file.close(); }

 private:
  std::filesystem::path output_path_;
  File output_;
  std::vector<std::filesystem::path> temporaries_;
};

// Column labels as labels_of gives them (cells: cells_of).
using Labels = std::vector<std::string>;
// Cell kinds of one row.
std::vector<CellKind> kinds(const Table& table, std::size_t row);

}  // namespace sorvane::test
