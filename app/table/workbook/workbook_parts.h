#pragma once
// The package parts of an .xlsx/.xlsm that lead to its first worksheet:
// _rels/.rels → the workbook part → its sheets in workbook order → the first
// worksheet's relationship → the sheet part; and beside it the shared
// strings, the styles and the date system.

#include <string>
#include <vector>

#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

// A package relationship inside the package (external targets are left out).
struct Relationship {
  std::string id;
  std::string type;
  std::string target;
};

// A sheet of the workbook, as <sheets> lists it.
struct SheetEntry {
  std::string relationship_id;
  std::string name;
};

struct WorkbookParts {
  std::string workbook;            // the workbook part ("xl/workbook.xml")
  std::vector<SheetEntry> sheets;  // every sheet, in workbook order
  std::size_t sheet_index = 0;     // the first worksheet's place among them
  std::string sheet;               // part name of the first worksheet
  std::string sheet_name;          // its name as the workbook lists it ("売上明細")
  std::string shared_strings;      // empty when the workbook has none
  std::string styles;              // empty when the workbook has none
  bool date1904 = false;           // serial 0 is 1904-01-01 instead of 1899-12-30
};

WorkbookParts find_workbook_parts(ZipArchive& archive);

// The relationships of `part` ("" for the package's own); none when it has no
// relationships part.
std::vector<Relationship> read_relationships(ZipArchive& archive, const std::string& part);

// Whether a relationship type ends with "/worksheet" and the like.
bool type_is(const std::string& type, std::string_view tail);

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relationships_part(const std::string& part);

// The part a relationship target points to: absolute ("/xl/x.xml") or
// relative to the folder of `source` ("worksheets/sheet1.xml",
// "../media/a.png"), with "." and ".." segments resolved.
std::string resolve_target(const std::string& source, const std::string& target);

}  // namespace sorvane::workbook
