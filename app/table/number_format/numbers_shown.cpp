// Numbers as a section's digit placeholders show them.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#include "table/number_format/render.h"

namespace sorvane::number_format {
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

}  // namespace

void append_padded(std::int64_t value, int width, std::string& out) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value).ptr;
  if (value < 0) out.push_back('-');
  for (auto digits = end - buf; digits < width; ++digits) out.push_back('0');
  out.append(buf, end);
}

void append_number(const ParsedNumberFormat::Section& s, double magnitude, std::string& out) {
  NumberWriter(s, out).write(magnitude);
}

}  // namespace sorvane::number_format
