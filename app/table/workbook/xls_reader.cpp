// The .xls reader: the compound file gives the workbook stream, whose
// globals and first worksheet give the Table.

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/compound_file.h"
#include "table/workbook/readers.h"
#include "table/workbook/xls_workbook.h"

namespace sorvane::workbook {

Table read_xls(std::string file) {
  std::string stream;
  {
    const CompoundFile container(file);
    // "Workbook" holds BIFF8 (Excel 97 and later), "Book" BIFF5 (Excel 5.0/95).
    std::optional<CompoundFile::Entry> entry = container.find_stream(u"Workbook");
    if (!entry) entry = container.find_stream(u"Book");
    if (!entry) {
      if (container.find_stream(u"EncryptedPackage")) fail_encrypted();
      const std::string& skipped = container.skipped_entry_reason();
      throw RuntimeFailure(table_messages::no_workbook_stream(skipped));
    }
    stream = container.read_stream(*entry);
  }
  std::string().swap(file);  // the container is no longer needed
  return read_xls_stream(stream);
}

Table read_xls_stream(std::string_view stream) {
  XlsGlobals globals = read_globals(stream);
  // The first worksheet in workbook order; chart, macro and dialog sheets
  // hold no table. The sheets of a sound file do not overlap, so reading
  // twice the stream is more than any of them needs.
  std::uint64_t budget = 2 * std::uint64_t{stream.size()};
  for (const XlsGlobals::Sheet& sheet : globals.sheets) {
    if (sheet.type != 0) continue;
    if (std::optional<Table> table = read_worksheet(stream, sheet, globals, budget)) return std::move(*table);
  }
  throw RuntimeFailure(table_messages::no_worksheet());
}

}  // namespace sorvane::workbook
