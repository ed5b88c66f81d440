#pragma once
// The benchmark workbook: 100,000 rows × 10 columns of text, numbers, dates,
// date-times and booleans under a header row, written with libxlsxwriter
// into bench/data/ the first time it is asked for.

#include <filesystem>

namespace sorvane::bench {

enum class StringStorage {
  Shared,  // a shared strings table, as Excel writes
  Inline,  // inline strings: the same table in a larger sheet XML
};

inline constexpr int kBenchRows = 100000;
inline constexpr int kBenchColumns = 10;

std::filesystem::path bench_workbook(StringStorage storage);

}  // namespace sorvane::bench
