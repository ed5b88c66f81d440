// The workbook stream of an .xls: globals, shared strings, formats, the
// first worksheet's cells. Failures must be RuntimeFailure.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "table/workbook/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)sorvane::workbook::read_xls_stream(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const sorvane::RuntimeFailure&) {
  }
  return 0;
}
