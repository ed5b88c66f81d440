#pragma once
// The largest worksheet a workbook holds, for the readers and the writer.

#include <cstdint>

namespace sorvane::workbook {

// 1,048,576 rows and 16,384 columns (A to XFD).
inline constexpr std::uint32_t kMaxSheetRows = 1048576;
inline constexpr std::uint32_t kMaxSheetColumns = 16384;

}  // namespace sorvane::workbook
