#include "table/cell.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sorvane {

// Howard Hinnant's days_from_civil / civil_from_days.
std::int32_t days_from_civil(int year, unsigned month, unsigned day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int>(doe) - 719468;
}

CivilDate civil_from_days(std::int32_t days) {
  const int z = days + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

Value to_value(const CellView& cell) {
  switch (cell.kind()) {
    case CellKind::Text: return std::string(cell.as_text());
    case CellKind::Integer: return cell.as_integer();
    case CellKind::Floating: return cell.as_floating();
    case CellKind::Boolean: return cell.as_boolean();
    case CellKind::Date: return cell.as_date();
    case CellKind::DateTime: return cell.as_date_time();
    case CellKind::TimeOfDay: return cell.as_time_of_day();
    case CellKind::Duration: return cell.as_duration();
    case CellKind::Missing: break;
  }
  return std::string();
}

CellView to_view(const Value& value) {
  return std::visit(
      [](const auto& v) -> CellView {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) return CellView::text(v);
        else if constexpr (std::is_same_v<T, std::int64_t>) return CellView::integer(v);
        else if constexpr (std::is_same_v<T, double>) return CellView::floating(v);
        else if constexpr (std::is_same_v<T, bool>) return CellView::boolean(v);
        else if constexpr (std::is_same_v<T, Date>) return CellView::date(v);
        else if constexpr (std::is_same_v<T, DateTime>) return CellView::date_time(v);
        else if constexpr (std::is_same_v<T, TimeOfDay>) return CellView::time_of_day(v);
        else return CellView::duration(v);
      },
      value);
}

namespace {

void append_date(std::int32_t days, std::string& out) {
  const CivilDate c = civil_from_days(days);
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", c.year, c.month, c.day);
  out.append(buf, static_cast<std::size_t>(n));
}

// HH:MM:SS; hours past 23 are written in full (a duration), a negative
// duration gets a leading minus.
void append_clock(std::int64_t seconds, std::string& out) {
  if (seconds < 0) out.push_back('-');
  const std::uint64_t s = seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  char buf[48];
  const int n = std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                              static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
  out.append(buf, static_cast<std::size_t>(n));
}

// Positional notation where a reader of the cell expects it (500000, not
// 5e+05), exponent form only for magnitudes from 1e16 up or below 1e-4;
// either way the shortest digits that read back to the same number, and
// whole numbers without ".0".
void append_floating(double v, std::string& out) {
  constexpr double kSmallestPositional = 1e-4;
  constexpr double kFirstExponential = 1e16;
  const double magnitude = std::fabs(v);
  const bool positional = v == 0 || (magnitude >= kSmallestPositional && magnitude < kFirstExponential);
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, v, positional ? std::chars_format::fixed : std::chars_format::scientific);
  out.append(buf, r.ptr);
}

}  // namespace

void append_text_form(const CellView& cell, std::string& out) {
  char buf[64];
  switch (cell.kind()) {
    case CellKind::Missing: return;
    case CellKind::Text: out.append(cell.as_text()); return;
    case CellKind::Integer: {
      auto r = std::to_chars(buf, buf + sizeof buf, cell.as_integer());
      out.append(buf, r.ptr);
      return;
    }
    case CellKind::Floating: append_floating(cell.as_floating(), out); return;
    case CellKind::Boolean: out.append(cell.as_boolean() ? "TRUE" : "FALSE"); return;
    case CellKind::Date: append_date(cell.as_date().days, out); return;
    case CellKind::DateTime: {
      const DayAndSecond t = day_and_second(cell.as_date_time());
      append_date(static_cast<std::int32_t>(t.day), out);
      out.push_back(' ');
      append_clock(t.second, out);
      return;
    }
    case CellKind::TimeOfDay: append_clock(cell.as_time_of_day().seconds, out); return;
    case CellKind::Duration: append_clock(cell.as_duration().seconds, out); return;
  }
}

std::string text_form(const CellView& cell) {
  std::string out;
  append_text_form(cell, out);
  return out;
}

std::string text_form(const Value& value) { return text_form(to_view(value)); }

}  // namespace sorvane
