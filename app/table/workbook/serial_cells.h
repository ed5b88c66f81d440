#pragma once
// Which number formats show dates or times, and what a workbook's serial
// number in such a format becomes in the Table.

#include <cstdint>
#include <string_view>

#include "table/workbook/sheet_table_builder.h"

namespace sorvane::workbook {

enum class FormatKind : std::uint8_t {
  Number,    // no date or time tokens
  Date,      // date tokens only (y, d, month m)
  DateTime,  // date and time tokens
  Time,      // time of day only (h, minute m, s, AM/PM)
  Duration,  // elapsed time: [h], [m] or [s]
};

// Kind of a built-in format id: 14–22 and 45–47 as everywhere, and the
// East Asian ids 27–36 and 50–58 as Japanese Excel defines them.
FormatKind builtin_format_kind(unsigned id);

// Kind of a format code such as "yyyy/m/d h:mm" or "[h]:mm:ss", decided by
// its first section; quoted text, escaped characters and brackets other than
// elapsed-time ones are not tokens.
FormatKind format_code_kind(std::string_view code);

// Places a serial number shown in the given format: a Date when it is whole
// and the format has no time, a DateTime otherwise; in a time format a
// TimeOfDay when below one day (a DateTime from one day on), in an
// elapsed-time format a Duration. A number outside the calendar (negative,
// past 9999-12-31, not finite) stays a number. The 1900 system counts the
// nonexistent 1900-02-29, so serials below 60 are one day off.
void add_serial(SheetTableBuilder& sheet, std::uint32_t row, std::uint32_t column, double serial, FormatKind kind,
                bool date1904);

// Places a calendar date and time of day (an ISO 8601 date cell) shown in
// the given format, by the same rules: a Date when the time is midnight and
// the format has none (General included), a DateTime otherwise; a time or
// elapsed-time format reads it as the serial of that instant would read.
void add_calendar(SheetTableBuilder& sheet, std::uint32_t row, std::uint32_t column, std::int32_t days,
                  std::int64_t seconds_of_day, FormatKind kind, bool date1904);

}  // namespace sorvane::workbook
