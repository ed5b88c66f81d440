// A whole .xlsx file: zip container, package and workbook relationships,
// shared strings, styles, the first worksheet. Failures must be
// RuntimeFailure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/errors.h"
#include "table/workbook/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The reader takes a FILE* that libzip reads through its descriptor, so a
  // memory stream will not do.
  std::FILE* file = std::tmpfile();
  if (!file || std::fwrite(data, 1, size, file) != size || std::fseek(file, 0, SEEK_SET) != 0) std::abort();
  try {
    (void)sorvane::workbook::read_xlsx(file, size);
  } catch (const sorvane::RuntimeFailure&) {
  }
  return 0;
}
