#pragma once
// Cell values as a workbook shows them: a number format code ("yyyy/mm/dd",
// "#,##0;[Red]-#,##0", "0.0%", ggge"年"m"月"d"日") parsed once, then applied
// to any number of values. The common part of the format language is read:
// digit placeholders (0 # ?), thousands separators and scaling commas,
// fixed decimals, percent, exponent form, sections for positive, negative,
// zero and text with optional conditions, quoted and escaped literals,
// currency and locale brackets, dates and times (month and weekday names in
// English, 曜日 by aaa/aaaa), AM/PM, elapsed [h]:mm:ss and Japanese eras
// (g, gg, ggg, e, ee). Colours, fill characters and [DBNum] numerals are
// dropped, padding (_x) becomes one space; a format it cannot show a value
// in (fractions, a date format on a number outside the calendar) leaves the
// value to its text form. General shows the text form. The same tokens
// give the kind of a code (format_kind.h).

#include <string>
#include <string_view>
#include <vector>

#include "table/cell.h"

namespace sorvane {

class ParsedNumberFormat {
 public:
  explicit ParsedNumberFormat(std::string_view code);
  ~ParsedNumberFormat();
  ParsedNumberFormat(ParsedNumberFormat&&) noexcept;
  ParsedNumberFormat& operator=(ParsedNumberFormat&&) noexcept;

  // Appends the cell as this format shows it and returns true; returns
  // false, appending nothing, when the format leaves the cell as it is (a
  // boolean, General, a text without a text section) or cannot show it.
  bool append_shown(const CellView& cell, std::string& out) const;

  struct Section;

 private:
  std::vector<Section> sections_;
};

}  // namespace sorvane
