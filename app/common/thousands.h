#pragma once
// Counts and line numbers as every message writes them: 1234567 gives
// "1,234,567", the form office users read.

#include <cstdint>
#include <string>

namespace sorvane {

inline std::string with_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

}  // namespace sorvane
