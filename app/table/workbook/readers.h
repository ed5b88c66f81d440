#pragma once
// The two workbook readers behind read_workbook, which picks one by the
// file's first bytes.

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "table/table.h"

namespace sorvane {
class JobProgress;
}

namespace sorvane::workbook {

// .xlsx/.xlsm: takes ownership of `file`, an open file of `file_size` bytes.
// With a progress, counts the sheet's rows and stops with JobCancelled soon
// after it asks to.
Table read_xlsx(std::FILE* file, std::uint64_t file_size, JobProgress* progress = nullptr);

// .xls through FreeXL; WorkbookReaderMissing in a build without it.
Table read_xls(const std::filesystem::path& path);

// Whether a compound file (the container of .xls) holds an encrypted
// .xlsx/.xlsm: Office stores a password-protected workbook as a compound
// file with the streams "EncryptionInfo" and "EncryptedPackage".
bool is_encrypted_package(const std::filesystem::path& path);

// Fails with the message for a password-protected workbook.
[[noreturn]] void fail_encrypted();

}  // namespace sorvane::workbook
