#include "table/number_format/builtin_formats.h"

#include <algorithm>
#include <iterator>

namespace sorvane {
namespace {

struct BuiltinFormat {
  std::uint32_t id;
  std::string_view code;
  FormatKind kind;
};

using enum FormatKind;

// Ids 23–26 and 59 on belong to other locales; a workbook read here shows
// them as General. Japanese Excel gives several East Asian ids one code.
constexpr BuiltinFormat kBuiltinFormats[] = {
    {1, "0", Number},
    {2, "0.00", Number},
    {3, "#,##0", Number},
    {4, "#,##0.00", Number},
    {5, "\"¥\"#,##0;\"¥\"\\-#,##0", Number},
    {6, "\"¥\"#,##0;[Red]\"¥\"\\-#,##0", Number},
    {7, "\"¥\"#,##0.00;\"¥\"\\-#,##0.00", Number},
    {8, "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00", Number},
    {9, "0%", Number},
    {10, "0.00%", Number},
    {11, "0.00E+00", Number},
    {12, "# ?/?", Number},
    {13, "# ?\?/?\?", Number},
    {14, "yyyy/m/d", Date},
    {15, "d-mmm-yy", Date},
    {16, "d-mmm", Date},
    {17, "mmm-yy", Date},
    {18, "h:mm AM/PM", Time},
    {19, "h:mm:ss AM/PM", Time},
    {20, "h:mm", Time},
    {21, "h:mm:ss", Time},
    {22, "yyyy/m/d h:mm", DateTime},
    {27, "[$-411]ge.m.d", Date},
    {28, "[$-411]ggge\"年\"m\"月\"d\"日\"", Date},
    {29, "[$-411]ggge\"年\"m\"月\"d\"日\"", Date},
    {30, "m/d/yy", Date},
    {31, "yyyy\"年\"m\"月\"d\"日\"", Date},
    {32, "h\"時\"mm\"分\"", Time},
    {33, "h\"時\"mm\"分\"ss\"秒\"", Time},
    {34, "yyyy\"年\"m\"月\"", Date},
    {35, "m\"月\"d\"日\"", Date},
    {36, "[$-411]ge.m.d", Date},
    {37, "#,##0 ;(#,##0)", Number},
    {38, "#,##0 ;[Red](#,##0)", Number},
    {39, "#,##0.00;(#,##0.00)", Number},
    {40, "#,##0.00;[Red](#,##0.00)", Number},
    {41, "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ", Number},
    {42, "_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ", Number},
    {43, "_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ", Number},
    {44, "_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ ", Number},
    {45, "mm:ss", Time},
    {46, "[h]:mm:ss", Duration},
    {47, "mm:ss.0", Time},
    {48, "##0.0E+0", Number},
    {49, "@", Number},
    {50, "[$-411]ge.m.d", Date},
    {51, "[$-411]ggge\"年\"m\"月\"d\"日\"", Date},
    {52, "yyyy\"年\"m\"月\"", Date},
    {53, "m\"月\"d\"日\"", Date},
    {54, "[$-411]ggge\"年\"m\"月\"d\"日\"", Date},
    {55, "yyyy\"年\"m\"月\"", Date},
    {56, "m\"月\"d\"日\"", Date},
    {57, "[$-411]ge.m.d", Date},
    {58, "[$-411]ggge\"年\"m\"月\"d\"日\"", Date},
};

const BuiltinFormat* find_builtin(std::uint32_t id) {
  const auto* found = std::find_if(std::begin(kBuiltinFormats), std::end(kBuiltinFormats),
                                   [id](const BuiltinFormat& f) { return f.id == id; });
  return found == std::end(kBuiltinFormats) ? nullptr : found;
}

}  // namespace

std::string_view builtin_format_code(std::uint32_t id) {
  const BuiltinFormat* format = find_builtin(id);
  return format ? format->code : std::string_view{};
}

FormatKind builtin_format_kind(std::uint32_t id) {
  const BuiltinFormat* format = find_builtin(id);
  return format ? format->kind : FormatKind::Number;
}

}  // namespace sorvane
