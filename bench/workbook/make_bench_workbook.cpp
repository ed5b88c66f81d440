// Writes the benchmark workbooks (if missing) and prints their paths, so that
// compare_pandas.py times every reader on the same files.
#include <cstdio>
#include <exception>

#include "bench_workbook_file.h"

int main() {
  using namespace sorvane::bench;
  try {
    std::printf("%s\n", bench_workbook(StringStorage::Shared).c_str());
    std::printf("%s\n", bench_workbook(StringStorage::Inline).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
