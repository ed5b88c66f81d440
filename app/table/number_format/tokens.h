#pragma once
// The parsed form of a number format code, shared by its parser
// (number_format_parse.cpp) and its renderer (number_format_text.cpp).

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
// The sections of a code, split at semicolons outside quotes and brackets.
std::vector<ParsedNumberFormat::Section> parse_sections(std::string_view code);
}  // namespace number_format

}  // namespace sorvane
