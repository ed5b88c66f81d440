#pragma once
// Workbook reader: the first worksheet of an .xlsx/.xlsm (our own streaming
// reader on libzip and expat) or an .xls (our own compound-file and BIFF
// reader) as a Table. The file's
// content decides the format, not its name, so an .xlsx saved as ".xls"
// still reads.
//
// The first row that holds a cell gives the column labels (an absent label
// is the empty text); leading blank rows and columns are skipped, trailing
// ones dropped, blank rows between kept as rows of missing cells. Numbers are
// Floating, numbers in a date format Date or DateTime, in a time format
// TimeOfDay, in an elapsed-time format Duration, booleans Boolean, error
// values their text ("#N/A"), empty texts missing; a formula gives its last
// calculated result. The Table keeps the sheet's name (Table::sheet_name)
// and each column's number format (Table::number_format).
//
// Failures: WorkbookReaderMissing when this build cannot read the format
// (every build reads all three today, the loader keeps its message for a
// build that leaves one out); std::system_error when the file cannot be
// opened or read; RuntimeFailure
// with a Japanese description for everything else (damaged, encrypted, not
// a workbook, too large).

#include <filesystem>
#include <string>

#include "common/errors.h"
#include "table/table.h"

namespace sorvane {

class JobProgress;

// This build has no reader for the workbook's format.
class WorkbookReaderMissing : public RuntimeFailure {
 public:
  // The missing component's name; how to install it is the loader's to say.
  explicit WorkbookReaderMissing(std::string component);
  const std::string& component() const noexcept { return component_; }

 private:
  std::string component_;
};

// With a progress, the rows read are counted where the format allows, and a
// cancel ends the read with JobCancelled.
Table read_workbook(const std::filesystem::path& path, JobProgress* progress = nullptr);

}  // namespace sorvane
