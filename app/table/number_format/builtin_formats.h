#pragma once
// The built-in number formats a workbook names by id alone (numFmtId below
// 164, or an .xls XF without a FORMAT record): the code of each as Japanese
// Excel defines it, and its kind.

#include <cstdint>
#include <string_view>

#include "table/number_format/format_kind.h"

namespace sorvane {

// The code of a built-in format id (14 is "yyyy/m/d", 5 is
// "¥#,##0;¥-#,##0", 58 is ggge"年"m"月"d"日" under the Japanese locale);
// empty for General and for ids it does not know.
std::string_view builtin_format_code(std::uint32_t id);

// Kind of a built-in format id: 14–22 and 45–47 as everywhere, and the East
// Asian ids 27–36 and 50–58 as Japanese Excel defines them; Number for
// General and for ids it does not know. Always the kind of the id's code.
FormatKind builtin_format_kind(std::uint32_t id);

}  // namespace sorvane
