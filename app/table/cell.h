#pragma once
// Cell values of a Table: a non-owning view for hot paths (CellView) and an
// owning value for labels and group representatives (Value). Both share one
// text form, used by the value lists, the column choice and the CSV writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace sorvane {

enum class CellKind : std::uint8_t { Missing, Text, Integer, Floating, Boolean, Date, DateTime, TimeOfDay, Duration };

// Calendar date as days since 1970-01-01.
struct Date {
  std::int32_t days = 0;
  friend bool operator==(Date, Date) = default;
};

// Date and time of day as seconds since 1970-01-01 00:00:00 (no time zone).
struct DateTime {
  std::int64_t seconds = 0;
  friend bool operator==(DateTime, DateTime) = default;
};

inline constexpr std::int64_t kSecondsPerDay = 86400;

// The day a date-time falls on (days since 1970-01-01, rounded down, so
// before 1970 too) and its second of that day (0 to 86399).
struct DayAndSecond {
  std::int64_t day;
  std::int64_t second;
};
constexpr DayAndSecond day_and_second(DateTime t) {
  // From the remainder, not back from the day: day * 86400 overflows at the
  // far ends of the range.
  std::int64_t day = t.seconds / kSecondsPerDay;
  std::int64_t second = t.seconds % kSecondsPerDay;
  if (second < 0) {
    --day;
    second += kSecondsPerDay;
  }
  return {day, second};
}

// Time of day as seconds since midnight (0 to 86399).
struct TimeOfDay {
  std::int64_t seconds = 0;
  friend bool operator==(TimeOfDay, TimeOfDay) = default;
};

// Elapsed time in seconds; may pass 24 hours (a workbook's [h]:mm:ss).
struct Duration {
  std::int64_t seconds = 0;
  friend bool operator==(Duration, Duration) = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int32_t days_from_civil(int year, unsigned month, unsigned day);
struct CivilDate {
  int year;
  unsigned month;
  unsigned day;
};
CivilDate civil_from_days(std::int32_t days);

// A cell as the table holds it; text points into the table's storage and
// lives as long as the table.
class CellView {
 public:
  CellView() = default;
  static CellView missing() { return {}; }
  static CellView text(std::string_view t) {
    CellView c;
    c.kind_ = CellKind::Text;
    c.text_ = t;
    return c;
  }
  static CellView integer(std::int64_t v) {
    CellView c;
    c.kind_ = CellKind::Integer;
    c.bits_.i = v;
    return c;
  }
  static CellView floating(double v) {
    CellView c;
    c.kind_ = CellKind::Floating;
    c.bits_.f = v;
    return c;
  }
  static CellView boolean(bool v) {
    CellView c;
    c.kind_ = CellKind::Boolean;
    c.bits_.i = v ? 1 : 0;
    return c;
  }
  static CellView date(Date d) {
    CellView c;
    c.kind_ = CellKind::Date;
    c.bits_.i = d.days;
    return c;
  }
  static CellView date_time(DateTime d) {
    CellView c;
    c.kind_ = CellKind::DateTime;
    c.bits_.i = d.seconds;
    return c;
  }
  static CellView time_of_day(TimeOfDay t) {
    CellView c;
    c.kind_ = CellKind::TimeOfDay;
    c.bits_.i = t.seconds;
    return c;
  }
  static CellView duration(Duration d) {
    CellView c;
    c.kind_ = CellKind::Duration;
    c.bits_.i = d.seconds;
    return c;
  }

  CellKind kind() const { return kind_; }
  bool is_missing() const { return kind_ == CellKind::Missing; }
  std::string_view as_text() const { return text_; }
  std::int64_t as_integer() const { return bits_.i; }
  double as_floating() const { return bits_.f; }
  bool as_boolean() const { return bits_.i != 0; }
  Date as_date() const { return Date{static_cast<std::int32_t>(bits_.i)}; }
  DateTime as_date_time() const { return DateTime{bits_.i}; }
  TimeOfDay as_time_of_day() const { return TimeOfDay{bits_.i}; }
  Duration as_duration() const { return Duration{bits_.i}; }

 private:
  CellKind kind_ = CellKind::Missing;
  union {
    std::int64_t i;
    double f;
  } bits_{0};
  std::string_view text_;
};

// An owning, never-missing cell value (a column label, a group's value).
using Value = std::variant<std::string, std::int64_t, double, bool, Date, DateTime, TimeOfDay, Duration>;

// Copies a non-missing cell into a Value. Precondition: !cell.is_missing().
Value to_value(const CellView& cell);
CellView to_view(const Value& value);

// The one text form of a cell: text as it stands; integers in decimal;
// floating numbers in the shortest digits that read back to the same value,
// positional for magnitudes from 1e-4 up to below 1e16 (500000, 0.0001,
// 3.0 as 3) and in exponent form outside (1e+16, 1.5e-05); booleans
// TRUE/FALSE; dates YYYY-MM-DD; date-times YYYY-MM-DD HH:MM:SS; times of
// day HH:MM:SS; durations HH:MM:SS with as many hours as they hold
// (27:30:00). A missing cell is the empty text.
std::string text_form(const CellView& cell);
std::string text_form(const Value& value);
// Appends the text form to out without a temporary (for writers).
void append_text_form(const CellView& cell, std::string& out);

}  // namespace sorvane
