#pragma once
// What a number format shows a workbook's number as: a date, a time, both,
// an elapsed time or a plain number. The .xlsx and .xls readers decide by it
// which cells are dates; it comes from the tokens the values are shown by
// (parsed_format.h), so a cell is never read as a date its format then
// cannot show.

#include <cstdint>
#include <string_view>

namespace sorvane {

enum class FormatKind : std::uint8_t {
  Number,    // no date or time tokens
  Date,      // date tokens only (y, month m, d, eras g and e, weekdays aaa)
  DateTime,  // date and time tokens
  Time,      // time of day only (h, minute m, s, AM/PM)
  Duration,  // elapsed time: [h], [m] or [s]
};

// Kind of a format code such as "yyyy/m/d h:mm" or "[h]:mm:ss", decided by
// its first section; quoted text, escaped characters and brackets other than
// elapsed-time ones are not tokens, and an m or mm is the minute right after
// an hour or right before a second.
FormatKind format_code_kind(std::string_view code);

}  // namespace sorvane
