/*
 * Sorts a format code into a kind by the token types of its first section, using the tokenizer
 * that also feeds rendering.
 */
#include "table/number_format/format_kind.h"

#include "table/number_format/tokens.h"

namespace sorvane {

FormatKind format_code_kind(std::string_view code) {
  using number_format::Token;
  const auto first = number_format::parse_section(code.substr(0, number_format::section_end(code, 0)));
  bool date = false, time = false, elapsed = false;
  for (const Token& t : first.tokens) {
    if (number_format::is_elapsed(t.type)) elapsed = true;
    else if (number_format::is_date_part(t.type)) date = true;
    else if (number_format::is_date_or_time(t.type)) time = true;  // hours, minutes, seconds, AM/PM
  }
  // Elapsed time outranks the rest: [h]:mm:ss also holds minute and second tokens, yet it is a
  // Duration.
  if (elapsed) return FormatKind::Duration;
  if (date && time) return FormatKind::DateTime;
  if (date) return FormatKind::Date;
  return time ? FormatKind::Time : FormatKind::Number;
}

}  // namespace sorvane
