#pragma once
// A filtered copy of an .xlsx/.xlsm that is still the user's workbook: every
// member of the package is copied as it is (its compressed bytes unchanged),
// except the filtered sheet and the parts that name its rows, which are
// rewritten in streaming passes as deleting the removed rows would change
// them. calcChain.xml goes and the workbook recalculates when opened. The
// other sheets, and what only they use, go unless they are asked for. A
// VBA project is a member like any other, copied byte for byte.
//
// What the rewrite does not handle safely (links to other workbooks,
// embedded objects, a part it does not know beside the sheet, a sheet it
// cannot read again) throws CopyUnsupported, whose what() names the reason;
// the caller then saves the values alone. Every other failure (a write
// that failed, a cancel, too little memory) passes as it came: the copy
// never turns trouble of the disk into trouble of the workbook.

#include <filesystem>

#include "common/errors.h"
#include "table/table.h"
#include "table/workbook/copy_files.h"

namespace sorvane {

class JobProgress;

class CopyUnsupported : public RuntimeFailure {
 public:
  using RuntimeFailure::RuntimeFailure;
};

struct WorkbookCopyOptions {
  bool keep_other_sheets = false;
};

// `filtered` is a table read from `input` by read_workbook (Table::sheet_origin
// set) or a selection of its rows. Writes the copy to output.output(),
// its rewritten sheets to temporary files of `output`, and closes it.
void copy_filtered_workbook(const std::filesystem::path& input, const Table& filtered, CopyFiles& output,
                            const WorkbookCopyOptions& options, JobProgress* progress = nullptr);

}  // namespace sorvane
