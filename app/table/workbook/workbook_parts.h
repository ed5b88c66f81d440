#pragma once
// The package parts of an .xlsx/.xlsm that lead to its first worksheet:
// _rels/.rels → the workbook part → its sheets in workbook order → the first
// worksheet's relationship → the sheet part; and beside it the shared
// strings, the styles and the date system.

#include <string>

#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

struct WorkbookParts {
  std::string sheet;           // part name of the first worksheet
  std::string sheet_name;      // its name as the workbook lists it ("売上明細")
  std::string shared_strings;  // empty when the workbook has none
  std::string styles;          // empty when the workbook has none
  bool date1904 = false;       // serial 0 is 1904-01-01 instead of 1899-12-30
};

WorkbookParts find_workbook_parts(ZipArchive& archive);

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relationships_part(const std::string& part);

// The part a relationship target points to: absolute ("/xl/x.xml") or
// relative to the folder of `source` ("worksheets/sheet1.xml",
// "../media/a.png"), with "." and ".." segments resolved.
std::string resolve_target(const std::string& source, const std::string& target);

}  // namespace sorvane::workbook
