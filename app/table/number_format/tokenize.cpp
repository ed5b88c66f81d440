// Reading a number format code into sections of tokens: the only place that
// knows quotes, escapes, brackets (colours, locales, conditions, elapsed
// times), General, AM/PM and whether an m is the month or the minute.

#include <algorithm>
#include <cstdlib>

#include "common/ascii.h"
#include "table/number_format/tokens.h"

namespace sorvane {
namespace number_format {
namespace {

// Bytes of the UTF-8 sequence that starts with `lead`.
std::size_t sequence_length(char lead) {
  // Where char is signed, bytes from 0x80 up are negative and would all pass as one-byte
  // characters without the cast. A stray continuation byte counts as one byte, so reading still
  // advances.
  const auto c = static_cast<unsigned char>(lead);
  return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

bool is_placeholder(char c) { return c == '0' || c == '#' || c == '?'; }

// Reads one section from left to right, with at_ as the cursor, and gathers tokens and flags in
// section_. parse moves section_ out, so a parser serves for one call. It holds a view of the
// code, while the tokens copy their text.
class SectionParser {
 public:
  explicit SectionParser(std::string_view code) : code_(code) {}

  ParsedNumberFormat::Section parse() {
    while (at_ < code_.size()) step();
    // This waits for the whole section because an m may depend on a second that comes after it.
    settle_minutes();
    return std::move(section_);
  }

 private:
  // Handles what starts at at_ and moves at least one byte on, so the loop in parse ends. The
  // order of the branches matters: General is tried before the era g, and E+ or E- before the era
  // year e.
  void step() {
    const char c = code_[at_];
    const char lower = ascii_lower(c);
    if (c == '"') {
      const std::size_t close = code_.find('"', at_ + 1);
      const std::size_t end = close == std::string_view::npos ? code_.size() : close;
      literal(code_.substr(at_ + 1, end - at_ - 1));
      at_ = end + 1;
    } else if (c == '\\') {
      ++at_;
      literal(next_code_point());
    } else if (c == '_') {
      ++at_;
      next_code_point();  // padding as wide as that character: one space
      literal(" ");
    } else if (c == '*') {
      ++at_;
      next_code_point();  // a fill to the cell's width: nothing in a list
    } else if (c == '[') {
      // A bracket left open holds the rest of the code: no token.
      const std::size_t close = std::min(code_.find(']', at_ + 1), code_.size());
      if (close < code_.size()) bracket(code_.substr(at_ + 1, close - at_ - 1));
      at_ = close + 1;
    } else if (is_placeholder(c)) {
      digit(c);
      ++at_;
    } else if (c == '.') {
      point();
    } else if (c == ',') {
      comma();
    } else if (c == '%') {
      push(Tok::Percent);
      ++section_.percents;
      ++at_;
    } else if (c == '@') {
      push(Tok::Text);
      section_.text = true;
      ++at_;
    } else if (c == '/' && section_.digits && !exponent_) {
      // No token is pushed; the flag makes show_number give up and leave the value to its text
      // form. In yyyy/m/d no digit came before, so the slash is a literal.
      section_.fraction = true;
      ++at_;
    } else if (lower == 'e' && at_ + 1 < code_.size() && (code_[at_ + 1] == '+' || code_[at_ + 1] == '-') &&
               section_.digits) {
      push(Tok::Exponent).placeholder = code_[at_ + 1];
      exponent_ = section_.tokens.size();
      at_ += 2;
    } else if (ascii_starts_with_ci(code_, at_, "general")) {
      push(Tok::General);
      section_.general = true;
      at_ += 7;
    } else if (ascii_starts_with_ci(code_, at_, "am/pm") || ascii_starts_with_ci(code_, at_, "a/p")) {
      const std::size_t length = code_[at_ + 1] == '/' ? 3 : 5;
      // The spelling is kept because the renderer takes the letter case and the short or long form
      // from it.
      push(Tok::AmPm).text = std::string(code_.substr(at_, length));
      section_.dates = true;
      at_ += length;
    } else if (lower == 'a' && run_length() >= 3) {
      // One or two a's do not get here and become literal text.
      run(Tok::KanjiWeekday, 4);
    } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's' || lower == 'g' ||
               lower == 'e') {
      const Tok type = lower == 'y'   ? Tok::Year
                       : lower == 'm' ? Tok::Month
                       : lower == 'd' ? Tok::Day
                       : lower == 'h' ? Tok::Hour
                       : lower == 's' ? Tok::Second
                       : lower == 'g' ? Tok::Era
                                      : Tok::EraYear;
      run(type, type == Tok::Month ? 5 : 4);
    } else {
      literal(next_code_point());
    }
  }

  Token& push(Tok type) {
    section_.tokens.push_back(Token{type, 0, 0, {}});
    if (is_date_or_time(type)) section_.dates = true;
    return section_.tokens.back();
  }

  void literal(std::string_view text) {
    // Empty quotes leave the last token as it was, so a comma after 0"" still counts as following
    // a digit.
    if (text.empty()) return;
    if (!section_.tokens.empty() && section_.tokens.back().type == Tok::Literal) {
      section_.tokens.back().text.append(text);
    } else {
      push(Tok::Literal).text = std::string(text);
    }
  }

  std::string_view next_code_point() {
    if (at_ >= code_.size()) return {};
    const std::size_t length = std::min(sequence_length(code_[at_]), code_.size() - at_);
    const std::string_view point = code_.substr(at_, length);
    at_ += length;
    return point;
  }

  std::size_t run_length() const {
    const char letter = ascii_lower(code_[at_]);
    std::size_t n = 0;
    while (at_ + n < code_.size() && ascii_lower(code_[at_ + n]) == letter) ++n;
    return n;
  }

  // A run of one letter (yyyy, mmm, ss): one token, its count capped.
  void run(Tok type, std::size_t cap) {
    const std::size_t n = run_length();
    // The cap comes before the cast: a run of 300 letters would otherwise wrap to 44 in eight
    // bits.
    push(type).count = static_cast<std::uint8_t>(std::min(n, cap));
    at_ += n;
  }

  void digit(char placeholder) {
    if (exponent_) {
      // Placeholders behind the exponent set its width: 0.00E+00 has one integer place, two
      // decimal places and an exponent count of 2. An index is kept, not a reference, as the
      // vector may reallocate.
      ++section_.tokens[exponent_ - 1].count;
      return;
    }
    push(Tok::Digit).placeholder = placeholder;
    section_.digits = true;
    if (point_seen_) {
      ++section_.decimal_places;
      section_.decimal_placeholders.push_back(placeholder);
    } else {
      ++section_.integer_places;
    }
  }

  void point() {
    ++at_;
    const bool after_second = !section_.tokens.empty() && (section_.tokens.back().type == Tok::Second ||
                                                           section_.tokens.back().type == Tok::ElapsedSecond);
    // In ss.000 the point and its zeros form one token. Other points in a date section, as in
    // yyyy.m.d, end up as literals.
    if (after_second && at_ < code_.size() && code_[at_] == '0') {
      std::size_t n = 0;
      while (at_ < code_.size() && code_[at_] == '0') ++n, ++at_;
      push(Tok::SubSecond).count = static_cast<std::uint8_t>(std::min<std::size_t>(n, 3));
    } else if (!point_seen_ && !exponent_ && !section_.dates) {
      push(Tok::Point);
      point_seen_ = true;
    } else {
      literal(".");
    }
  }

  // After a digit placeholder a comma groups thousands when another
  // placeholder follows, and divides by 1000 when none does.
  void comma() {
    ++at_;
    // A comma pushes no token here, so in "0,," the second one still finds the digit last. Both
    // then count as scaling, and 12000000 shows as 12. In #,##0 a placeholder follows the comma,
    // which turns on grouping instead.
    const bool after_digit = !section_.tokens.empty() && section_.tokens.back().type == Tok::Digit && !exponent_;
    if (!after_digit) {
      literal(",");
    } else if (at_ < code_.size() && is_placeholder(code_[at_])) {
      if (!point_seen_) section_.thousands = true;
    } else {
      ++section_.scaling_commas;
    }
  }

  void bracket(std::string_view inside) {
    if (inside.empty()) return;
    const char unit = ascii_lower(inside[0]);
    bool elapsed = unit == 'h' || unit == 'm' || unit == 's';
    // One differing letter is enough to rule elapsed time out: [hh] passes, while [Magenta] starts
    // with m but fails at its a.
    for (const char c : inside) elapsed = elapsed && ascii_lower(c) == unit;
    if (elapsed) {
      const Tok type = unit == 'h' ? Tok::ElapsedHour : unit == 'm' ? Tok::ElapsedMinute : Tok::ElapsedSecond;
      push(type).count = static_cast<std::uint8_t>(std::min<std::size_t>(inside.size(), 9));
    } else if (inside[0] == '$') {
      // [$¥-411]: a currency symbol, then a locale; [$-411] a locale alone.
      const std::size_t dash = inside.find('-');
      // For [$-411] the dash is at index 1, which gives a length of 0 and adds no literal.
      literal(inside.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
    } else if (inside[0] == '<' || inside[0] == '>' || inside[0] == '=') {
      std::size_t op_length = 1;
      if (inside.size() > 1 && (inside[1] == '=' || inside[1] == '>')) op_length = 2;
      // strtod needs a terminated string, which a view into the code does not give.
      const std::string bound(inside.substr(op_length));
      char* end = nullptr;
      const double value = std::strtod(bound.c_str(), &end);
      // Without a number after the operator the section stays unconditional.
      if (end == bound.c_str()) return;
      section_.has_condition = true;
      section_.condition_op = std::string(inside.substr(0, op_length));
      section_.condition_bound = value;
    }
    // Colours ([Red], [Color10]) and numeral systems ([DBNum1]) change no digits.
  }

  // An m or mm right after an hour or right before a second is the minute.
  void settle_minutes() {
    // Literals are skipped when looking for neighbours. In yyyy/mm/dd hh:mm the first mm stands
    // between a year and a day and stays the month; the second follows an hour and becomes the
    // minute. Tok::Literal stands for no neighbour.
    auto& tokens = section_.tokens;
    Tok previous = Tok::Literal;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      Token& t = tokens[i];
      if (!is_date_or_time(t.type)) continue;
      if (t.type == Tok::Month && t.count <= 2) {
        Tok next = Tok::Literal;
        for (std::size_t j = i + 1; j < tokens.size() && next == Tok::Literal; ++j)
          if (is_date_or_time(tokens[j].type)) next = tokens[j].type;
        const bool after_hour = previous == Tok::Hour || previous == Tok::ElapsedHour;
        const bool before_second = next == Tok::Second || next == Tok::ElapsedSecond;
        if (after_hour || before_second) t.type = Tok::Minute;
      }
      // This records the settled type, so in h:mm mm the second mm sees a minute before it, not an
      // hour, and stays the month.
      previous = t.type;
    }
  }

  std::string_view code_;
  std::size_t at_ = 0;
  ParsedNumberFormat::Section section_;
  bool point_seen_ = false;
  std::size_t exponent_ = 0;  // 1 + index of the exponent token, 0 before it
};

}  // namespace

// Finds the semicolon that ends the section, or the end of the code. Semicolons in quotes, in
// brackets or behind an escape do not count: for 0";";0 from 0 the result is 4.
std::size_t section_end(std::string_view code, std::size_t start) {
  std::size_t i = start;
  const auto skip_to = [&](char close) {
    const std::size_t at = code.find(close, i + 1);
    i = at == std::string_view::npos ? code.size() : at + 1;
  };
  while (i < code.size() && code[i] != ';') {
    const char c = code[i];
    if (c == '"') {
      skip_to('"');
    } else if (c == '[') {
      skip_to(']');
    } else if (c == '\\' || c == '_' || c == '*') {
      i += 2;  // the next character is literal (no byte of a longer one is ';')
    } else {
      ++i;
    }
  }
  // A trailing backslash takes i one past the end. parse_sections stops on equality with the size,
  // so the result must not exceed it.
  return std::min(i, code.size());
}

ParsedNumberFormat::Section parse_section(std::string_view section) { return SectionParser(section).parse(); }

// The result holds at least one section, even for an empty code, which lets callers read the first
// one unchecked. A trailing semicolon adds an empty section: "0;" gives two.
std::vector<ParsedNumberFormat::Section> parse_sections(std::string_view code) {
  std::vector<ParsedNumberFormat::Section> sections;
  for (std::size_t start = 0;;) {
    const std::size_t end = section_end(code, start);
    sections.push_back(parse_section(code.substr(start, end - start)));
    if (end == code.size()) return sections;
    start = end + 1;
  }
}

}  // namespace number_format

bool ParsedNumberFormat::Section::meets_condition(double v) const {
  if (condition_op == "<") return v < condition_bound;
  if (condition_op == "<=") return v <= condition_bound;
  if (condition_op == ">") return v > condition_bound;
  if (condition_op == ">=") return v >= condition_bound;
  if (condition_op == "<>") return v != condition_bound;
  // Operators not matched above, "=" among them, compare for equality.
  return v == condition_bound;
}

}  // namespace sorvane
