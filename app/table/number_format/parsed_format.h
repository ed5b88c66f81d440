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
// value to its text form. General shows the text form.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace sorvane {

// The code of a built-in format id as Japanese Excel defines it (14 is
// "yyyy/m/d", 5 is "¥#,##0;¥-#,##0", 58 is ggge"年"m"月"d"日" under the
// Japanese locale); empty for General and for ids it does not know.
std::string_view builtin_format_code(std::uint32_t id);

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

// How one column of a table shows its values: each kind's number format
// (Table::shown_format), and where the column keeps one per cell
// (Table::cell_formats) each cell's own, parsed once. Values without a
// format, and every value of a text table, show their text form.
class ColumnTexts {
 public:
  ColumnTexts() = default;
  ColumnTexts(const Table& table, std::size_t column);

  // True when some value of the column may be shown otherwise than in its
  // text form.
  bool has_formats() const { return !formats_.empty() || !cell_formats_.empty(); }
  // The value as the column shows it: in the format of the cell with row
  // label `row` (the first cell of its group) where the column keeps one per
  // cell, else in the format of the column's cells of its kind.
  std::string shown_text(const Value& value, std::optional<RowLabel> row = std::nullopt) const;

 private:
  struct CellFormatText {
    std::shared_ptr<const ParsedNumberFormat> parsed;  // null: the text form
    bool numbers_only = false;
  };
  // The format the cell at `row` keeps for `kind`; null where it keeps none.
  const CellFormatText* cell_format(CellKind kind, RowLabel row) const;

  std::vector<std::pair<CellKind, std::shared_ptr<const ParsedNumberFormat>>> formats_;
  std::vector<CellFormatText> cell_formats_;
  Table table_;  // read for the cells' format indexes
  std::size_t column_ = 0;
};

}  // namespace sorvane
