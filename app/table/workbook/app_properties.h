#pragma once
// docProps/app.xml, the application's properties of a package, lists the
// workbook's sheets and defined names (TitlesOfParts), counted by kind
// (HeadingPairs: "Worksheets" 3, "Named Ranges" 2). A copy that drops sheets
// rewrites it to name only what stays; everything else in it (company,
// manager, application) is kept.

#include <optional>
#include <string>
#include <vector>

#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

// The part without the titles of `dropped_sheets` and their own defined
// names ("集計!Print_Area"), each heading's count lowered by what went from
// it and a heading left with none gone. Nullopt when nothing of it goes,
// or when its lists are not laid out as this expects (a heading not a name
// and a count) or its XML cannot be read: the part is then copied as it is,
// since it is a listing for file browsers that Excel rewrites on every
// save and not worth the copy.
std::optional<std::string> rewrite_app_properties(ZipArchive& archive, const std::string& part,
                                                  const std::vector<std::string>& dropped_sheets);

}  // namespace sorvane::workbook
