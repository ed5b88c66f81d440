// Dates and times as a section of date tokens shows them.

#include <cstdint>
#include <string>

#include "table/number_format/render.h"

namespace sorvane::number_format {
namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kKanjiDays[] = {"日", "月", "火", "水", "木", "金", "土"};

struct Era {
  int year, month, day;
  const char* letter;
  const char* initial;
  const char* name;
};
constexpr Era kEras[] = {{2019, 5, 1, "R", "令", "令和"},
                         {1989, 1, 8, "H", "平", "平成"},
                         {1926, 12, 25, "S", "昭", "昭和"},
                         {1912, 7, 30, "T", "大", "大正"},
                         {1868, 10, 23, "M", "明", "明治"}};

// The era a day falls in; null before Meiji.
const Era* era_of(std::int32_t days) {
  for (const Era& e : kEras)
    if (days >= days_from_civil(e.year, static_cast<unsigned>(e.month), static_cast<unsigned>(e.day))) return &e;
  return nullptr;
}

// A date and time as a date format reads it.
struct Moment {
  bool has_date = false;
  std::int32_t days = 0;     // since 1970-01-01
  std::int64_t second = 0;   // of the day
  std::int64_t elapsed = 0;  // seconds since serial 0, for [h], [m], [s]
};

constexpr std::int32_t kSerialZero = -25569;  // 1899-12-30, days since 1970-01-01

// The days a date format shows: years 1 to 9999, as Excel's calendar ends
// at 9999. A date beyond them keeps its plain form, and the day arithmetic
// below never comes near overflowing.
bool shown_day(std::int64_t day) {
  static const std::int64_t first = days_from_civil(1, 1, 1), last = days_from_civil(9999, 12, 31);
  return day >= first && day <= last;
}

bool moment_of(const CellView& cell, Moment& m) {
  switch (cell.kind()) {
    case CellKind::Date:
      if (!shown_day(cell.as_date().days)) return false;
      m = {true, cell.as_date().days, 0, std::int64_t{cell.as_date().days - kSerialZero} * kSecondsPerDay};
      return true;
    case CellKind::DateTime: {
      const DayAndSecond t = day_and_second(cell.as_date_time());
      if (!shown_day(t.day)) return false;
      m = {true, static_cast<std::int32_t>(t.day), t.second, (t.day - kSerialZero) * kSecondsPerDay + t.second};
      return true;
    }
    case CellKind::TimeOfDay: m = {false, 0, cell.as_time_of_day().seconds, cell.as_time_of_day().seconds}; return true;
    case CellKind::Duration: {
      const std::int64_t s = cell.as_duration().seconds;
      m = {false, 0, s % kSecondsPerDay, s};
      return s >= 0;
    }
    default: return false;
  }
}

// What the tokens of a section read of one moment.
struct Reading {
  const Moment& m;
  CivilDate date;
  int weekday;     // 0 is Sunday
  const Era* era;  // null before Meiji, or where no token names an era
  bool twelve_hours;
};

// Appends a year, month, day, weekday or era.
void append_date_part(const Token& t, const Reading& r, std::string& out) {
  const int wide = t.count >= 2 ? 2 : 1;
  const CivilDate& date = r.date;
  switch (t.type) {
    case Tok::Year:
      if (t.count <= 2) append_padded(date.year % 100, 2, out);
      else append_padded(date.year, 4, out);
      break;
    case Tok::Month:
      if (t.count <= 2) append_padded(date.month, wide, out);
      else if (t.count == 3) out.append(kMonthNames[date.month - 1], 3);
      else if (t.count == 4) out += kMonthNames[date.month - 1];
      else out += kMonthNames[date.month - 1][0];
      break;
    case Tok::Day:
      if (t.count <= 2) append_padded(date.day, wide, out);
      else if (t.count == 3) out.append(kDayNames[r.weekday], 3);
      else out += kDayNames[r.weekday];
      break;
    case Tok::KanjiWeekday:
      out += kKanjiDays[r.weekday];
      if (t.count >= 4) out += "曜日";
      break;
    case Tok::Era:
      if (r.era) out += t.count == 1 ? r.era->letter : t.count == 2 ? r.era->initial : r.era->name;
      break;
    case Tok::EraYear: append_padded(r.era ? date.year - r.era->year + 1 : date.year, wide, out); break;
    default: break;
  }
}

// Appends an hour, minute, second, AM/PM or elapsed time.
void append_time_part(const Token& t, const Reading& r, std::string& out) {
  const int wide = t.count >= 2 ? 2 : 1;
  const std::int64_t hour = r.m.second / 3600;
  switch (t.type) {
    case Tok::Hour:
      append_padded(r.twelve_hours && hour % 12 == 0 ? 12 : r.twelve_hours ? hour % 12 : hour, wide, out);
      break;
    case Tok::Minute: append_padded(r.m.second / 60 % 60, wide, out); break;
    case Tok::Second: append_padded(r.m.second % 60, wide, out); break;
    case Tok::SubSecond:
      out.push_back('.');
      out.append(t.count, '0');  // cells hold whole seconds
      break;
    case Tok::AmPm: {
      const bool pm = hour >= 12;
      const bool lower = t.text[0] == 'a' || t.text[0] == 'p';
      if (t.text.size() == 3) out.push_back(pm ? (lower ? 'p' : 'P') : (lower ? 'a' : 'A'));
      else out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
      break;
    }
    case Tok::ElapsedHour: append_padded(r.m.elapsed / 3600, t.count, out); break;
    case Tok::ElapsedMinute: append_padded(r.m.elapsed / 60, t.count, out); break;
    case Tok::ElapsedSecond: append_padded(r.m.elapsed, t.count, out); break;
    default: break;  // digits and the like mean nothing in a date
  }
}

bool append_moment(const ParsedNumberFormat::Section& s, const Moment& m, std::string& out) {
  bool elapsed = false, twelve_hours = false, eras = false;
  for (const Token& t : s.tokens) {
    if (is_date_part(t.type) && !m.has_date) return false;
    elapsed = elapsed || is_elapsed(t.type);
    twelve_hours = twelve_hours || t.type == Tok::AmPm;
    eras = eras || t.type == Tok::Era || t.type == Tok::EraYear;
  }
  if (m.elapsed < 0 && elapsed) return false;
  const int weekday = static_cast<int>(((std::int64_t{m.days} + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  const Reading r{m, civil_from_days(m.days), weekday, eras ? era_of(m.days) : nullptr, twelve_hours};
  for (const Token& t : s.tokens) {
    if (t.type == Tok::Literal) out += t.text;
    else if (is_date_part(t.type)) append_date_part(t, r, out);
    else append_time_part(t, r, out);
  }
  return true;
}

}  // namespace

bool append_moment(const ParsedNumberFormat::Section& s, const CellView& cell, std::string& out) {
  Moment m;
  return moment_of(cell, m) && append_moment(s, m, out);
}

}  // namespace sorvane::number_format
