#pragma once
// The two branches of load_table_file, each in its own unit.

#include <filesystem>

#include "files/data_io.h"

namespace sorvane {

// Text table: separator scoring and encoding/separator trials.
LoadResult load_text_table(const std::filesystem::path& path, const LoadOptions& options = {},
                           JobProgress* progress = nullptr);

// Workbook: first worksheet, failures as the Japanese workbook messages.
Table load_workbook(const std::filesystem::path& path, JobProgress* progress = nullptr);

}  // namespace sorvane
