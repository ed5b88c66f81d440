#include "table/number_format/parsed_format.h"

#include <algorithm>
#include <cmath>

#include "table/number_format/render.h"

namespace sorvane {

using number_format::Tok;
using number_format::Token;

namespace {

bool is_zero_text(std::string_view shown) { return shown.find_first_of("123456789") == std::string_view::npos; }

void trim_spaces(std::string& text, std::size_t from) {
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos || last < from ? from : last + 1);
  const std::size_t first = text.find_first_not_of(' ', from);
  text.erase(from, (first == std::string::npos ? text.size() : first) - from);
}

using Section = ParsedNumberFormat::Section;

// Which sections show texts and which numbers: the text section is the
// fourth, or a last one that holds @ and no digits; up to three before it
// show numbers.
struct SectionRoles {
  const Section* text = nullptr;
  std::size_t numbers = 0;
};

SectionRoles roles_of(const std::vector<Section>& sections) {
  const std::size_t count = sections.size();
  const bool last_is_text = count < 4 && sections.back().text && !sections.back().digits;
  return {count >= 4     ? &sections[3]
          : last_is_text ? &sections.back()
                         : nullptr,
          std::min<std::size_t>(count, 3) - (last_is_text ? 1 : 0)};
}

bool show_text(const std::vector<Section>& sections, std::string_view text, std::string& out) {
  const Section* section = roles_of(sections).text;
  if (!section) return false;
  for (const Token& t : section->tokens) {
    if (t.type == Tok::Literal) out += t.text;
    else if (t.type == Tok::Text) out += text;
  }
  return true;
}

// The section a number is shown in, or null; clears `minus` where the
// section writes its own sign.
const Section* number_section(const std::vector<Section>& sections, double v, bool& minus) {
  const std::size_t count = roles_of(sections).numbers;
  if (count == 0) return nullptr;
  if (sections[0].has_condition || (count > 1 && sections[1].has_condition)) {
    for (std::size_t i = 0; i < count; ++i)
      if (sections[i].has_condition ? sections[i].meets_condition(v) : i > 0) return &sections[i];
    return nullptr;
  }
  if (count == 1 || v > 0 || (v == 0 && count == 2)) return &sections[0];
  if (v < 0) {
    minus = false;
    return &sections[1];
  }
  return &sections[2];
}

bool show_number(const std::vector<Section>& sections, double v, std::string& out) {
  bool minus = v < 0;
  const Section* s = std::isfinite(v) ? number_section(sections, v, minus) : nullptr;
  if (!s || s->dates || s->fraction) return false;
  const std::size_t from = out.size();
  if (minus) out += '-';
  if (s->general) {
    for (const Token& t : s->tokens) {
      if (t.type == Tok::Literal) out += t.text;
      else if (t.type == Tok::General) append_text_form(CellView::floating(std::fabs(v)), out);
    }
  } else {
    number_format::append_number(*s, std::fabs(v), out);
  }
  // A negative number that rounds to nothing but zeros shows no sign.
  if (minus && is_zero_text(std::string_view(out).substr(from + 1))) out.erase(from, 1);
  return true;
}

}  // namespace

ParsedNumberFormat::ParsedNumberFormat(std::string_view code) : sections_(number_format::parse_sections(code)) {}
ParsedNumberFormat::~ParsedNumberFormat() = default;
ParsedNumberFormat::ParsedNumberFormat(ParsedNumberFormat&&) noexcept = default;
ParsedNumberFormat& ParsedNumberFormat::operator=(ParsedNumberFormat&&) noexcept = default;

bool ParsedNumberFormat::append_shown(const CellView& cell, std::string& out) const {
  const std::size_t from = out.size();
  bool shown = false;
  if (cell.kind() == CellKind::Text) {
    shown = show_text(sections_, cell.as_text(), out);
  } else if (cell.kind() == CellKind::Integer || cell.kind() == CellKind::Floating) {
    const double v = cell.kind() == CellKind::Integer ? static_cast<double>(cell.as_integer()) : cell.as_floating();
    shown = show_number(sections_, v, out);
  } else {
    shown = sections_[0].dates && number_format::append_moment(sections_[0], cell, out);
  }
  // Padding that aligns a number in its cell means nothing in a list; a
  // text keeps its own spaces.
  if (shown && cell.kind() != CellKind::Text) trim_spaces(out, from);
  if (shown && out.size() > from) return true;
  out.resize(from);
  return false;
}

}  // namespace sorvane
