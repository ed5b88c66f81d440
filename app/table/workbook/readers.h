#pragma once
// The two workbook readers behind read_workbook, which picks one by the
// file's first bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/file.h"
#include "table/table.h"

namespace sorvane {
class JobProgress;
}

namespace sorvane::workbook {

// .xlsx/.xlsm: `file` is open and `file_size` bytes long.
// With a progress, counts the sheet's rows and stops with JobCancelled soon
// after it asks to.
Table read_xlsx(File file, std::uint64_t file_size, JobProgress* progress = nullptr);

// .xls (BIFF5 or BIFF8 in a compound file): the whole file's bytes.
Table read_xls(std::string file);
// The workbook stream inside an .xls (for tests and fuzzing).
Table read_xls_stream(std::string_view stream);

// Fails with the message for a password-protected workbook.
[[noreturn]] void fail_encrypted();

}  // namespace sorvane::workbook
