#pragma once
// Generated CSV files of Japanese office data for the loading benchmarks:
// ten columns (codes with leading zeros, names, departments, dates, amounts,
// a free-text column with quoted commas), about 150 bytes a row in UTF-8.

#include <cstddef>
#include <filesystem>
#include <string>

namespace sorvane::bench {

// Writes the file (UTF-8 without a byte-order mark, or "cp932") of at least
// `bytes` bytes, unless it is already there; returns its path.
std::filesystem::path office_csv(const std::string& name, std::size_t bytes, const std::string& encoding = "utf-8");

}  // namespace sorvane::bench
