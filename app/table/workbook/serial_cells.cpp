#include "table/workbook/serial_cells.h"

#include <cmath>

namespace sorvane::workbook {
namespace {

constexpr double kLastSerial1900 = 2958466.0;  // 10000-01-01 in the 1900 system

}  // namespace

void add_serial(SheetTableBuilder& sheet, std::uint32_t row, std::uint32_t column, double serial, FormatKind kind,
                bool date1904) {
  const double last = date1904 ? kLastSerial1900 - 1462 : kLastSerial1900;
  if (kind == FormatKind::Number || !std::isfinite(serial) || serial < 0 || serial >= last) {
    sheet.add_floating(row, column, serial);
    return;
  }
  // Whole seconds, rounded: workbooks store times as fractions of a day.
  const auto total = static_cast<std::int64_t>(std::llround(serial * kSecondsPerDay));
  const std::int64_t serial_days = total / kSecondsPerDay;
  const std::int64_t seconds = total % kSecondsPerDay;
  if (kind == FormatKind::Duration) {
    sheet.add_duration(row, column, Duration{total});
    return;
  }
  if (kind == FormatKind::Time && serial < 1) {
    // A hair below one day shows as 00:00:00, as Excel shows it.
    sheet.add_time_of_day(row, column, TimeOfDay{seconds});
    return;
  }
  std::int64_t days;
  if (date1904) {
    days = days_from_civil(1904, 1, 1) + serial_days;
  } else {
    days = days_from_civil(1899, 12, 30) + serial_days + (serial_days < 60 ? 1 : 0);
  }
  if (kind == FormatKind::Date && seconds == 0) {
    sheet.add_date(row, column, Date{static_cast<std::int32_t>(days)});
  } else {
    sheet.add_date_time(row, column, DateTime{days * kSecondsPerDay + seconds});
  }
}

void add_calendar(SheetTableBuilder& sheet, std::uint32_t row, std::uint32_t column, std::int32_t days,
                  std::int64_t seconds_of_day, FormatKind kind, bool date1904) {
  // Days since the epoch as producers of ISO cells count them (serial 0 is
  // 1899-12-30, or 1904-01-01), without the 1900 system's phantom day.
  const std::int64_t epoch_days =
      std::int64_t{days} - (date1904 ? days_from_civil(1904, 1, 1) : days_from_civil(1899, 12, 30));
  if (kind == FormatKind::Time && epoch_days == 0) {
    sheet.add_time_of_day(row, column, TimeOfDay{seconds_of_day});
  } else if (kind == FormatKind::Duration && epoch_days >= 0) {
    sheet.add_duration(row, column, Duration{epoch_days * kSecondsPerDay + seconds_of_day});
  } else if (kind == FormatKind::Date || kind == FormatKind::Number) {
    if (seconds_of_day == 0) sheet.add_date(row, column, Date{days});
    else sheet.add_date_time(row, column, DateTime{std::int64_t{days} * kSecondsPerDay + seconds_of_day});
  } else {
    sheet.add_date_time(row, column, DateTime{std::int64_t{days} * kSecondsPerDay + seconds_of_day});
  }
}

}  // namespace sorvane::workbook
