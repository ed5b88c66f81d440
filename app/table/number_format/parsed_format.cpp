#include "table/number_format/parsed_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "table/number_format/tokens.h"

namespace sorvane {

using number_format::Tok;
using number_format::Token;

namespace {

// A non-negative number as at most 15 significant decimal digits, the
// precision a workbook shows: value = 0.digits × 10^point; no digits for 0.
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal decimal_of(double x) {
  Decimal d;
  if (x == 0) return d;
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::scientific, 14).ptr;
  *end = 0;  // d.dddddddddddddde±XX
  d.digits.push_back(buf[0]);
  d.digits.append(buf + 2, 14);
  d.point = std::atoi(buf + 17) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The integer digits (none for zero) and `decimals` fraction digits of a
// decimal, rounded half away from zero on its decimal digits, as a
// workbook rounds (2.675 to two places is 2.68).
void split(const Decimal& d, int decimals, std::string& integer, std::string& fraction) {
  const auto digit_at = [&](int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
  };
  integer.clear();
  fraction.clear();
  for (int i = 0; i < d.point; ++i) integer.push_back(digit_at(i));
  for (int i = 0; i < decimals; ++i) fraction.push_back(digit_at(d.point + i));
  if (digit_at(d.point + decimals) >= '5') {
    bool carry = true;
    for (auto it = fraction.rbegin(); carry && it != fraction.rend(); ++it) {
      carry = *it == '9';
      *it = carry ? '0' : static_cast<char>(*it + 1);
    }
    for (auto it = integer.rbegin(); carry && it != integer.rend(); ++it) {
      carry = *it == '9';
      *it = carry ? '0' : static_cast<char>(*it + 1);
    }
    if (carry) integer.insert(integer.begin(), '1');
  }
  integer.erase(0,
                integer.find_first_not_of('0') == std::string::npos ? integer.size() : integer.find_first_not_of('0'));
}

void append_padded(std::int64_t value, int width, std::string& out) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value).ptr;
  if (value < 0) out.push_back('-');
  for (auto digits = end - buf; digits < width; ++digits) out.push_back('0');
  out.append(buf, end);
}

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

bool needs_date(Tok t) {
  return t == Tok::Year || t == Tok::Month || t == Tok::Day || t == Tok::Era || t == Tok::EraYear ||
         t == Tok::KanjiWeekday;
}

bool append_moment(const ParsedNumberFormat::Section& s, const Moment& m, std::string& out) {
  bool elapsed = false, twelve_hours = false, eras = false;
  for (const Token& t : s.tokens) {
    if (needs_date(t.type) && !m.has_date) return false;
    elapsed = elapsed || t.type == Tok::ElapsedHour || t.type == Tok::ElapsedMinute || t.type == Tok::ElapsedSecond;
    twelve_hours = twelve_hours || t.type == Tok::AmPm;
    eras = eras || t.type == Tok::Era || t.type == Tok::EraYear;
  }
  if (m.elapsed < 0 && elapsed) return false;
  const CivilDate date = civil_from_days(m.days);
  const int weekday = static_cast<int>(((std::int64_t{m.days} + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  const Era* era = eras ? era_of(m.days) : nullptr;
  const std::int64_t hour = m.second / 3600;
  for (const Token& t : s.tokens) {
    const int wide = t.count >= 2 ? 2 : 1;
    switch (t.type) {
      case Tok::Literal: out += t.text; break;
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
        else if (t.count == 3) out.append(kDayNames[weekday], 3);
        else out += kDayNames[weekday];
        break;
      case Tok::KanjiWeekday:
        out += kKanjiDays[weekday];
        if (t.count >= 4) out += "曜日";
        break;
      case Tok::Era:
        if (era) out += t.count == 1 ? era->letter : t.count == 2 ? era->initial : era->name;
        break;
      case Tok::EraYear: append_padded(era ? date.year - era->year + 1 : date.year, wide, out); break;
      case Tok::Hour:
        append_padded(twelve_hours && hour % 12 == 0 ? 12 : twelve_hours ? hour % 12 : hour, wide, out);
        break;
      case Tok::Minute: append_padded(m.second / 60 % 60, wide, out); break;
      case Tok::Second: append_padded(m.second % 60, wide, out); break;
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
      case Tok::ElapsedHour: append_padded(m.elapsed / 3600, t.count, out); break;
      case Tok::ElapsedMinute: append_padded(m.elapsed / 60, t.count, out); break;
      case Tok::ElapsedSecond: append_padded(m.elapsed, t.count, out); break;
      default: break;  // digits and the like mean nothing in a date
    }
  }
  return true;
}

// The digits of a number in a section's placeholders.
class NumberWriter {
 public:
  NumberWriter(const ParsedNumberFormat::Section& s, std::string& out) : s_(s), out_(out) {}

  void write(double magnitude) {
    for (int i = 0; i < s_.percents; ++i) magnitude *= 100;
    for (int i = 0; i < s_.scaling_commas; ++i) magnitude /= 1000;
    Decimal d = decimal_of(magnitude);
    const auto exponent_token =
        std::find_if(s_.tokens.begin(), s_.tokens.end(), [](const Token& t) { return t.type == Tok::Exponent; });
    int exponent = 0;
    if (exponent_token != s_.tokens.end()) {
      exponent = mantissa_exponent(d);
      d.point -= exponent;
      split(d, s_.decimal_places, integer_, fraction_);
      if (!d.digits.empty() && static_cast<int>(integer_.size()) > std::max(1, s_.integer_places)) {
        // Rounding carried into another digit (9.99 to 10.0): one step up.
        const int step = engineering() ? s_.integer_places : 1;
        exponent += step;
        d.point -= step;
        split(d, s_.decimal_places, integer_, fraction_);
      }
    } else {
      split(d, s_.decimal_places, integer_, fraction_);
    }
    plan_decimals();
    int integer_place = 0, decimal_place = 0;
    for (const Token& t : s_.tokens) {
      switch (t.type) {
        case Tok::Literal: out_ += t.text; break;
        case Tok::Percent: out_ += '%'; break;
        case Tok::Digit:
          if (integer_place < s_.integer_places) integer_digit(integer_place++, t.placeholder);
          else if (const char c = decimals_[static_cast<std::size_t>(decimal_place++)]) out_ += c;
          break;
        case Tok::Point:
          if (s_.integer_places == 0) out_ += integer_;
          out_ += '.';
          break;
        case Tok::Exponent:
          out_ += 'E';
          if (exponent < 0) out_ += '-';
          else if (t.placeholder == '+') out_ += '+';
          append_padded(std::abs(exponent), t.count, out_);
          break;
        default: break;
      }
    }
  }

 private:
  bool engineering() const {
    const auto first =
        std::find_if(s_.tokens.begin(), s_.tokens.end(), [](const Token& t) { return t.type == Tok::Digit; });
    return s_.integer_places > 1 && first != s_.tokens.end() && first->placeholder == '#';
  }

  // The exponent that leaves the mantissa its integer places (a multiple
  // of them when they start with #, as ##0.0E+0 does).
  int mantissa_exponent(const Decimal& d) const {
    if (d.digits.empty()) return 0;
    if (engineering()) {
      const int n = s_.integer_places;
      const int e = d.point - 1;
      return (e >= 0 ? e / n : -((-e + n - 1) / n)) * n;
    }
    return d.point - std::max(1, s_.integer_places);
  }

  // What each decimal place shows: a digit, or for trailing zeros nothing
  // (#) or a space (?).
  void plan_decimals() {
    decimals_ = fraction_;
    const std::string& placeholders = s_.decimal_placeholders;
    for (std::size_t i = decimals_.size(); i-- > 0;) {
      if (decimals_[i] != '0' || i >= placeholders.size() || placeholders[i] == '0') break;
      decimals_[i] = placeholders[i] == '?' ? ' ' : 0;
    }
  }

  // Integer places are filled from the right; the first takes every digit
  // the others leave.
  void integer_digit(int place, char placeholder) {
    const int position = s_.integer_places - 1 - place;  // from the units up
    const int length = static_cast<int>(integer_.size());
    if (place == 0)
      for (int p = length - 1; p > position; --p) put(integer_[static_cast<std::size_t>(length - 1 - p)], p);
    if (position < length) put(integer_[static_cast<std::size_t>(length - 1 - position)], position);
    else if (placeholder == '0') put('0', position);
    else if (placeholder == '?') out_ += ' ';
  }

  void put(char digit, int position) {
    out_ += digit;
    if (s_.thousands && position > 0 && position % 3 == 0) out_ += ',';
  }

  const ParsedNumberFormat::Section& s_;
  std::string& out_;
  std::string integer_;
  std::string fraction_;
  std::string decimals_;  // a NUL where a place shows nothing
};

bool is_zero_text(std::string_view shown) { return shown.find_first_of("123456789") == std::string_view::npos; }

void trim_spaces(std::string& text, std::size_t from) {
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos || last < from ? from : last + 1);
  const std::size_t first = text.find_first_not_of(' ', from);
  text.erase(from, (first == std::string::npos ? text.size() : first) - from);
}

}  // namespace

ParsedNumberFormat::ParsedNumberFormat(std::string_view code) : sections_(number_format::parse_sections(code)) {}
ParsedNumberFormat::~ParsedNumberFormat() = default;
ParsedNumberFormat::ParsedNumberFormat(ParsedNumberFormat&&) noexcept = default;
ParsedNumberFormat& ParsedNumberFormat::operator=(ParsedNumberFormat&&) noexcept = default;

bool ParsedNumberFormat::append_shown(const CellView& cell, std::string& out) const {
  const std::size_t from = out.size();
  const auto fail = [&] {
    out.resize(from);
    return false;
  };
  // The text section: the fourth, or a last one that holds @ and no digits.
  const std::size_t count = sections_.size();
  const bool last_is_text = count < 4 && sections_.back().text && !sections_.back().digits;
  const Section* text_section = count >= 4 ? &sections_[3] : last_is_text ? &sections_.back() : nullptr;
  const std::size_t number_sections = std::min<std::size_t>(count, 3) - (last_is_text && count < 4 ? 1 : 0);

  if (cell.kind() == CellKind::Text) {
    if (!text_section) return false;
    for (const Token& t : text_section->tokens) {
      if (t.type == Tok::Literal) out += t.text;
      else if (t.type == Tok::Text) out += cell.as_text();
    }
  } else if (cell.kind() == CellKind::Integer || cell.kind() == CellKind::Floating) {
    const double v = cell.kind() == CellKind::Integer ? static_cast<double>(cell.as_integer()) : cell.as_floating();
    if (number_sections == 0 || !std::isfinite(v)) return false;
    const Section* s = nullptr;
    bool minus = v < 0;
    if (sections_[0].has_condition || (number_sections > 1 && sections_[1].has_condition)) {
      for (std::size_t i = 0; i < number_sections && !s; ++i)
        if (sections_[i].has_condition ? sections_[i].meets_condition(v) : i > 0) s = &sections_[i];
    } else if (number_sections == 1 || v > 0 || (v == 0 && number_sections == 2)) {
      s = &sections_[0];
    } else if (v < 0) {
      s = &sections_[1];
      minus = false;  // the section writes its own sign
    } else {
      s = &sections_[2];
    }
    if (!s || s->dates || s->fraction) return fail();
    if (minus) out += '-';
    if (s->general) {
      for (const Token& t : s->tokens) {
        if (t.type == Tok::Literal) out += t.text;
        else if (t.type == Tok::General) append_text_form(CellView::floating(std::fabs(v)), out);
      }
    } else {
      NumberWriter(*s, out).write(std::fabs(v));
    }
    // A negative number that rounds to nothing but zeros shows no sign.
    if (minus && is_zero_text(std::string_view(out).substr(from + 1))) out.erase(from, 1);
  } else {
    Moment m;
    if (!moment_of(cell, m) || !sections_[0].dates || !append_moment(sections_[0], m, out)) return fail();
  }
  // Padding that aligns a number in its cell means nothing in a list; a
  // text keeps its own spaces.
  if (cell.kind() != CellKind::Text) trim_spaces(out, from);
  return out.size() > from ? true : fail();
}

std::string_view builtin_format_code(std::uint32_t id) {
  switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 5: return "\"¥\"#,##0;\"¥\"\\-#,##0";
    case 6: return "\"¥\"#,##0;[Red]\"¥\"\\-#,##0";
    case 7: return "\"¥\"#,##0.00;\"¥\"\\-#,##0.00";
    case 8: return "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/?\?";
    case 14: return "yyyy/m/d";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "yyyy/m/d h:mm";
    case 27:
    case 36:
    case 50:
    case 57: return "[$-411]ge.m.d";
    case 28:
    case 29:
    case 51:
    case 54:
    case 58: return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 30: return "m/d/yy";
    case 31: return "yyyy\"年\"m\"月\"d\"日\"";
    case 32: return "h\"時\"mm\"分\"";
    case 33: return "h\"時\"mm\"分\"ss\"秒\"";
    case 34:
    case 52:
    case 55: return "yyyy\"年\"m\"月\"";
    case 35:
    case 53:
    case 56: return "m\"月\"d\"日\"";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 41: return "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ";
    case 42: return "_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ";
    case 43: return "_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ";
    case 44: return "_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ ";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return {};
  }
}

namespace {

// The parsed format of `format`; null where it shows the text form.
std::shared_ptr<const ParsedNumberFormat> parsed_format(const NumberFormat& format) {
  const std::string_view code = format.code.empty() ? builtin_format_code(format.builtin_id) : format.code;
  if (code.empty() || code == "General" || code == "@") return nullptr;
  return std::make_shared<const ParsedNumberFormat>(code);
}

bool is_date_or_time(CellKind kind) {
  return kind == CellKind::Date || kind == CellKind::DateTime || kind == CellKind::TimeOfDay ||
         kind == CellKind::Duration;
}

}  // namespace

ColumnTexts::ColumnTexts(const Table& table, std::size_t column) : column_(column) {
  constexpr CellKind kKinds[] = {CellKind::Text,     CellKind::Floating,  CellKind::Date,
                                 CellKind::DateTime, CellKind::TimeOfDay, CellKind::Duration};
  for (const CellKind kind : kKinds) {
    const NumberFormat* format = table.shown_format(column, kind);
    if (!format) continue;
    if (auto parsed = parsed_format(*format)) formats_.emplace_back(kind, std::move(parsed));
  }
  for (const CellFormat& format : table.cell_formats(column))
    cell_formats_.push_back({parsed_format(format.format), format.numbers_only});
  if (!cell_formats_.empty()) table_ = table;  // shares its storage; no cell is copied
}

const ColumnTexts::CellFormatText* ColumnTexts::cell_format(CellKind kind, RowLabel row) const {
  if (cell_formats_.empty()) return nullptr;
  const std::optional<std::size_t> index = table_.cell_format_index(column_, row);
  if (!index) return nullptr;
  const CellFormatText& format = cell_formats_[*index];
  // A date under a format without dates is shown as the column shows dates.
  if (format.numbers_only && is_date_or_time(kind)) return nullptr;
  return &format;
}

std::string ColumnTexts::shown_text(const Value& value, std::optional<RowLabel> row) const {
  const CellView cell = to_view(value);
  const CellKind kind = cell.kind() == CellKind::Integer ? CellKind::Floating : cell.kind();
  std::string out;
  if (const CellFormatText* own = row ? cell_format(kind, *row) : nullptr) {
    if (own->parsed && own->parsed->append_shown(cell, out)) return out;
    append_text_form(cell, out);
    return out;
  }
  for (const auto& [k, format] : formats_)
    if (k == kind && format->append_shown(cell, out)) return out;
  append_text_form(cell, out);
  return out;
}

}  // namespace sorvane
