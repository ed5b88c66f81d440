// A whole .xlsx file: zip container, package and workbook relationships,
// shared strings, styles, the first worksheet. Failures must be
// RuntimeFailure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/errors.h"
#include "table/workbook/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The reader takes a FILE* that libzip reads through its descriptor, so a
  // memory stream will not do.
  sorvane::File file(std::tmpfile());
  if (!file || std::fwrite(data, 1, size, file.get()) != size || std::fseek(file.get(), 0, SEEK_SET) != 0) std::abort();
  try {
    (void)sorvane::workbook::read_xlsx(std::move(file), size);
  } catch (const sorvane::RuntimeFailure&) {
  }
  return 0;
}
