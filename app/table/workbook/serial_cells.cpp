#include "table/workbook/serial_cells.h"

#include <cmath>

#include "common/ascii.h"

namespace sorvane::workbook {
namespace {

// Tokens of a format code as far as dates are concerned. An m is the month
// unless it follows an h or precedes an s, where it is the minute.
class TokenScan {
 public:
  void token(char t) {
    if (pending_m_) {
      (t == 's' ? time_ : date_) = true;
      pending_m_ = false;
    }
    if (t == 'm') {
      if (last_ == 'h') time_ = true;
      else pending_m_ = true;
    } else if (t == 'y' || t == 'd') {
      date_ = true;
    } else {
      time_ = true;  // h, s
    }
    last_ = t;
  }
  // [h], [mm], [ss]: elapsed time; [mm] is minutes, never a month.
  void elapsed(char unit) {
    if (pending_m_) time_ = true;
    pending_m_ = false;
    elapsed_ = time_ = true;
    last_ = unit;
  }
  void am_pm() { time_ = true; }

  FormatKind kind() {
    if (pending_m_) date_ = true;
    if (elapsed_) return FormatKind::Duration;
    if (date_ && time_) return FormatKind::DateTime;
    if (date_) return FormatKind::Date;
    return time_ ? FormatKind::Time : FormatKind::Number;
  }

 private:
  bool date_ = false;
  bool time_ = false;
  bool elapsed_ = false;
  bool pending_m_ = false;
  char last_ = 0;
};

// "[h]", "[mm]", "[ss]": the unit when the bracket holds only one letter
// repeated, else 0 (a colour, a condition or a locale).
char elapsed_unit(std::string_view inside) {
  if (inside.empty()) return 0;
  const char unit = ascii_lower(inside[0]);
  if (unit != 'h' && unit != 'm' && unit != 's') return 0;
  for (char c : inside)
    if (ascii_lower(c) != unit) return 0;
  return unit;
}

constexpr double kLastSerial1900 = 2958466.0;  // 10000-01-01 in the 1900 system

}  // namespace

FormatKind builtin_format_kind(unsigned id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
    return FormatKind::Date;
  if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47) return FormatKind::Time;
  if (id == 22) return FormatKind::DateTime;
  if (id == 46) return FormatKind::Duration;
  return FormatKind::Number;
}

FormatKind format_code_kind(std::string_view code) {
  TokenScan scan;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      const auto close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal, a width or a fill
    } else if (c == '[') {
      const auto close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      if (const char unit = elapsed_unit(code.substr(i + 1, close - i - 1))) scan.elapsed(unit);
      i = close;
    } else if (ascii_starts_with_ci(code, i, "general")) {
      i += 6;
    } else if (ascii_starts_with_ci(code, i, "am/pm")) {
      scan.am_pm();
      i += 4;
    } else if (ascii_starts_with_ci(code, i, "a/p")) {
      scan.am_pm();
      i += 2;
    } else {
      const char t = ascii_lower(c);
      if (t == 'y' || t == 'm' || t == 'd' || t == 'h' || t == 's') {
        while (i + 1 < code.size() && ascii_lower(code[i + 1]) == t) ++i;
        scan.token(t);
      }
    }
  }
  return scan.kind();
}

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
