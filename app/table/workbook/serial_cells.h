#pragma once
// What a workbook's serial number (or ISO 8601 date) becomes in the Table,
// by the kind of its cell's number format (table/number_format).

#include <cstdint>

#include "table/number_format/format_kind.h"
#include "table/workbook/sheet_table_builder.h"

namespace sorvane::workbook {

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
