// A whole .xls file: compound file, workbook stream, first worksheet.
// Failures must be RuntimeFailure; anything else (a crash, a sanitizer
// report, another exception, a leak) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/errors.h"
#include "table/workbook/compound_file.h"
#include "table/workbook/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    // The container alone, for every stream it may hand out ...
    const sorvane::workbook::CompoundFile file(bytes);
    for (const char16_t* name : {u"Workbook", u"Book", u"EncryptedPackage"})
      if (const auto entry = file.find_stream(name)) (void)file.read_stream(*entry);
  } catch (const sorvane::RuntimeFailure&) {
  }
  try {
    // ... and the whole reader.
    (void)sorvane::workbook::read_xls(bytes);
  } catch (const sorvane::RuntimeFailure&) {
  }
  return 0;
}
