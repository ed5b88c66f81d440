#pragma once
// The one reading of a number format code (tokenize.cpp): its sections of
// tokens. Both the kind of a code (format_kind.cpp) and the text a value
// shows in it (parsed_format.cpp) come from these tokens.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/number_format/parsed_format.h"

namespace sorvane::number_format {

enum class Tok : std::uint8_t {
  Literal,   // text
  Digit,     // placeholder 0, # or ?
  Point,     // the decimal point
  Percent,   // %
  Exponent,  // E+ or E-: placeholder is the sign, count the exponent's digits
  Text,      // @
  General,
  Year,
  Month,  // count 1-2 numeric, 3 short name, 4 full name, 5 first letter
  Day,    // count 1-2 numeric, 3 short name, 4 full name
  Hour,
  Minute,
  Second,
  SubSecond,  // count: digits after the second's decimal point
  AmPm,       // text: the code as written ("AM/PM", "a/p")
  ElapsedHour,
  ElapsedMinute,
  ElapsedSecond,
  Era,           // g, gg, ggg
  EraYear,       // e, ee
  KanjiWeekday,  // aaa, aaaa
};

struct Token {
  Tok type = Tok::Literal;
  char placeholder = 0;
  std::uint8_t count = 0;
  std::string text;
};

// Tokens of a date or time: every kind from Year on.
constexpr bool is_date_or_time(Tok t) { return t >= Tok::Year; }
// Tokens that need a calendar day: years, months, days, weekdays, eras.
constexpr bool is_date_part(Tok t) {
  return t == Tok::Year || t == Tok::Month || t == Tok::Day || t == Tok::Era || t == Tok::EraYear ||
         t == Tok::KanjiWeekday;
}
// [h], [m] and [s]: a time counted from serial 0, not a time of day.
constexpr bool is_elapsed(Tok t) { return t == Tok::ElapsedHour || t == Tok::ElapsedMinute || t == Tok::ElapsedSecond; }

}  // namespace sorvane::number_format

namespace sorvane {

struct ParsedNumberFormat::Section {
  std::vector<number_format::Token> tokens;
  // [<0], [>=1000]...: the section shows the numbers that meet it.
  bool has_condition = false;
  std::string condition_op;
  double condition_bound = 0;
  bool dates = false;     // date or time tokens
  bool digits = false;    // digit placeholders
  bool text = false;      // @
  bool general = false;   // General
  bool fraction = false;  // "# ?/?": not shown
  bool thousands = false;
  int integer_places = 0;
  int decimal_places = 0;
  std::string decimal_placeholders;  // 0, # or ? of each decimal place
  int scaling_commas = 0;            // each divides by 1000
  int percents = 0;                  // each multiplies by 100

  bool meets_condition(double v) const;
};

namespace number_format {
// Where the section that starts at `start` ends: at the next semicolon
// outside quotes, brackets and escapes, or at the end of the code.
std::size_t section_end(std::string_view code, std::size_t start);
// The tokens of one section (a code without its semicolons).
ParsedNumberFormat::Section parse_section(std::string_view section);
// The sections of a code, split at semicolons outside quotes and brackets.
std::vector<ParsedNumberFormat::Section> parse_sections(std::string_view code);
}  // namespace number_format

}  // namespace sorvane
