#include "table/workbook/formula_move.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/ascii.h"
#include "table/workbook/sheet_limits.h"

namespace sorvane::workbook {
namespace {

bool word_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '.' ||
         u == '$' || u == '\\' || u == '?' || u >= 0x80;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// "$AB" → column 27 (from 0), absolute. Letters only, A to XFD.
bool parse_column(std::string_view w, bool& absolute, std::uint32_t& column) {
  absolute = !w.empty() && w.front() == '$';
  if (absolute) w.remove_prefix(1);
  if (w.empty() || w.size() > 3) return false;
  std::uint32_t value = 0;
  for (const char c : w) {
    const char u = ascii_upper(c);
    if (u < 'A' || u > 'Z') return false;
    value = value * 26 + static_cast<std::uint32_t>(u - 'A' + 1);
  }
  if (value > kMaxSheetColumns) return false;
  column = value - 1;
  return true;
}

// "$12" → row 11 (from 0), absolute.
bool parse_row(std::string_view w, bool& absolute, std::uint32_t& row) {
  absolute = !w.empty() && w.front() == '$';
  if (absolute) w.remove_prefix(1);
  if (w.empty() || w.size() > 7 || w.front() == '0') return false;
  std::uint32_t value = 0;
  for (const char c : w) {
    if (!digit(c)) return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0 || value > kMaxSheetRows) return false;
  row = value - 1;
  return true;
}

struct Corner {
  bool has_column = false, has_row = false;
  bool column_absolute = false, row_absolute = false;
  std::uint32_t column = 0, row = 0;
};

// A cell ("$B$3"), a column ("B") or a row ("3").
std::optional<Corner> parse_corner(std::string_view w) {
  Corner c;
  std::size_t split = w.size();
  for (std::size_t i = w.empty() || w[0] != '$' ? 0 : 1; i < w.size(); ++i) {
    if (digit(w[i]) || (w[i] == '$' && i > 0)) {
      split = i;
      break;
    }
  }
  const std::string_view letters = w.substr(0, split);
  const std::string_view digits = w.substr(split);
  if (!letters.empty()) {
    if (!parse_column(letters, c.column_absolute, c.column)) return std::nullopt;
    c.has_column = true;
  }
  if (!digits.empty()) {
    if (!parse_row(digits, c.row_absolute, c.row)) return std::nullopt;
    c.has_row = true;
  }
  if (!c.has_column && !c.has_row) return std::nullopt;
  return c;
}

void write_corner(const Corner& c, std::string& out) {
  if (c.has_column) {
    if (c.column_absolute) out += '$';
    std::array<char, 4> letters{};
    std::size_t n = 0;
    for (std::uint32_t v = c.column + 1; v > 0; v = (v - 1) / 26) letters[n++] = static_cast<char>('A' + (v - 1) % 26);
    while (n > 0) out += letters[--n];
  }
  if (c.has_row) {
    if (c.row_absolute) out += '$';
    out += std::to_string(std::uint64_t{c.row} + 1);
  }
}

bool shift_corner(Corner& c, FormulaShift shift) {
  if (c.has_column && !c.column_absolute) {
    const std::int64_t v = std::int64_t{c.column} + shift.columns;
    if (v < 0 || v >= kMaxSheetColumns) return false;
    c.column = static_cast<std::uint32_t>(v);
  }
  if (c.has_row && !c.row_absolute) {
    const std::int64_t v = std::int64_t{c.row} + shift.rows;
    if (v < 0 || v >= kMaxSheetRows) return false;
    c.row = static_cast<std::uint32_t>(v);
  }
  return true;
}

// Functions whose result depends on where their arguments stand, not only
// on the values there.
bool position_function(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kNames = {"ROW",   "ROWS",    "OFFSET", "INDIRECT",
                                                             "INDEX", "ADDRESS", "CELL",   "AREAS"};
  for (const std::string_view n : kNames)
    if (ascii_iequals(name, n)) return true;
  return false;
}

enum class Target { Moved, Dropped, Other };

class Mover {
 public:
  Mover(std::string_view f, const FormulaSheets& sheets, FormulaShift shift, const FormulaCell* cell, std::string& out)
      : f_(f), sheets_(sheets), shift_(shift), cell_(cell), out_(out) {
    result_.value_still_right = cell != nullptr;
  }

  MovedFormula run() {
    while (i_ < f_.size()) {
      const char c = f_[i_];
      if (c == '"') {
        copy_quoted('"');
      } else if (c == '\'') {
        quoted_sheet();
      } else if (c == '[') {
        const bool at_start = i_ == 0 || !(word_char(f_[i_ - 1]) || f_[i_ - 1] == ']');
        copy_brackets();
        if (at_start) external_ = true;
        continue;
      } else if (c == '#') {
        out_ += c;
        ++i_;
        while (i_ < f_.size() && (word_char(f_[i_]) || f_[i_] == '/' || f_[i_] == '!')) out_ += f_[i_++];
      } else if (word_char(c)) {
        word();
      } else {
        out_ += c;
        ++i_;
      }
      external_ = false;
    }
    return result_;
  }

 private:
  void copy_quoted(char quote) {
    const std::size_t start = i_++;
    while (i_ < f_.size()) {
      if (f_[i_] == quote) {
        if (i_ + 1 < f_.size() && f_[i_ + 1] == quote) {
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      ++i_;
    }
    out_.append(f_.substr(start, i_ - start));
  }

  void copy_brackets() {
    const std::size_t start = i_;
    int depth = 0;
    while (i_ < f_.size()) {
      const char c = f_[i_++];
      if (c == '\'' && i_ < f_.size()) {
        ++i_;  // an escaped character in a structured reference
        continue;
      }
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) break;
    }
    out_.append(f_.substr(start, i_ - start));
  }

  void quoted_sheet() {
    const std::size_t start = i_;
    std::string name;
    ++i_;
    while (i_ < f_.size()) {
      if (f_[i_] == '\'') {
        if (i_ + 1 < f_.size() && f_[i_ + 1] == '\'') {
          name += '\'';
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      name += f_[i_++];
    }
    if (i_ < f_.size() && f_[i_] == '!') {
      ++i_;
      const bool external = external_ || (!name.empty() && name.front() == '[');
      operand(f_.substr(start, i_ - start), external ? Target::Other : target_of(name), !external);
    } else {
      out_.append(f_.substr(start, i_ - start));
    }
  }

  std::string_view read_word() {
    const std::size_t start = i_;
    while (i_ < f_.size() && word_char(f_[i_])) ++i_;
    return f_.substr(start, i_ - start);
  }

  void word() {
    const std::size_t start = i_;
    const std::string_view w = read_word();
    if (i_ < f_.size() && f_[i_] == '!') {
      ++i_;
      operand(f_.substr(start, i_ - start), external_ ? Target::Other : target_of(w), !external_);
      return;
    }
    if (i_ + 1 < f_.size() && f_[i_] == ':' && word_char(f_[i_ + 1])) {
      std::size_t j = i_ + 1;
      while (j < f_.size() && word_char(f_[j])) ++j;
      if (j < f_.size() && f_[j] == '!') throw FormulaUnsupported();  // Sheet1:Sheet3!A1
    }
    if (i_ < f_.size() && f_[i_] == '(') {
      if (position_function(w)) result_.value_still_right = false;
      out_.append(w);
      return;
    }
    if (i_ < f_.size() && f_[i_] == '[') {  // a table's structured reference
      result_.value_still_right = false;
      out_.append(w);
      return;
    }
    i_ = start;
    operand({}, sheets_.bare_is_moved ? Target::Moved : Target::Other, false);
  }

  Target target_of(std::string_view sheet) const {
    if (same_sheet_name(sheet, sheets_.moved_sheet)) return Target::Moved;
    for (const std::string& d : sheets_.dropped)
      if (same_sheet_name(sheet, d)) return Target::Dropped;
    return Target::Other;
  }

  // A reference (or a name) at i_, after its sheet prefix (copied as is).
  void operand(std::string_view prefix, Target target, bool qualified) {
    const std::size_t start = i_;
    const std::string_view first_word = read_word();
    std::optional<Corner> first = parse_corner(first_word);
    std::optional<Corner> second;
    if (first && i_ + 1 < f_.size() && f_[i_] == ':' && word_char(f_[i_ + 1])) {
      const std::size_t colon = i_++;
      const std::string_view w2 = read_word();
      if (i_ < f_.size() && f_[i_] == '!') {
        throw FormulaUnsupported();  // a reference across several sheets (Sheet1:Sheet3!A1)
      }
      second = parse_corner(w2);
      if (!second || second->has_column != first->has_column || second->has_row != first->has_row) {
        second.reset();
        i_ = colon;
      }
    }
    const bool is_reference =
        first && (second || (first->has_column && first->has_row)) && !(i_ < f_.size() && f_[i_] == '(');
    if (!is_reference) {
      // A name, a number, TRUE/FALSE, or a function after its sheet.
      out_.append(prefix);
      out_.append(f_.substr(start, i_ - start));
      const bool number = !first_word.empty() && (digit(first_word.front()) || first_word.front() == '.');
      if (!number && !ascii_iequals(first_word, "TRUE") && !ascii_iequals(first_word, "FALSE"))
        result_.value_still_right = false;
      return;
    }
    note_for_value(target, *first, second);
    if (target == Target::Moved) result_.refers_to_moved_sheet = true;
    if (target == Target::Dropped) {
      result_.refers_to_dropped_sheet = true;
      out_ += "#REF!";
      return;
    }
    if (!shift_corner(*first, shift_) || (second && !shift_corner(*second, shift_))) {
      out_ += "#REF!";
      return;
    }
    if (target == Target::Moved && first->has_row) {
      if (!second) {
        const std::optional<std::uint32_t> row = sheets_.rows->row(first->row);
        if (!row) {
          out_ += "#REF!";
          return;
        }
        first->row = *row;
      } else {
        if (second->row < first->row) std::swap(first->row, second->row);
        const auto rows = sheets_.rows->range(first->row, second->row);
        if (!rows) {
          out_ += "#REF!";
          return;
        }
        first->row = rows->first;
        second->row = rows->second;
      }
    }
    (void)qualified;
    out_.append(prefix);
    write_corner(*first, out_);
    if (second) {
      out_ += ':';
      write_corner(*second, out_);
    }
  }

  // The cached value holds while the formula reads only cells left of it on
  // its own row of the filtered sheet whose values hold too.
  void note_for_value(Target target, const Corner& first, const std::optional<Corner>& second) {
    if (!cell_ || !result_.value_still_right) return;
    Corner c = first;
    const bool own_row_cell = target == Target::Moved && !second && shift_corner(c, shift_) && c.row == cell_->row &&
                              c.column < cell_->column;
    const auto& recalculated = cell_->recalculated_columns;
    if (!own_row_cell ||
        (recalculated && std::find(recalculated->begin(), recalculated->end(), c.column) != recalculated->end()))
      result_.value_still_right = false;
  }

  std::string_view f_;
  const FormulaSheets& sheets_;
  FormulaShift shift_;
  const FormulaCell* cell_;
  std::string& out_;
  std::size_t i_ = 0;
  bool external_ = false;
  MovedFormula result_;
};

// The ranges of a list, one at a time.
template <typename F>
void for_each_range(std::string_view list, F&& f) {
  std::size_t begin = 0;
  while (begin < list.size()) {
    std::size_t end = list.find(' ', begin);
    if (end == std::string_view::npos) end = list.size();
    if (end > begin) {
      const std::string_view range = list.substr(begin, end - begin);
      const std::size_t colon = range.find(':');
      std::optional<Corner> a = parse_corner(range.substr(0, colon));
      std::optional<Corner> b = colon == std::string_view::npos ? a : parse_corner(range.substr(colon + 1));
      f(range, a, b, colon != std::string_view::npos);
    }
    begin = end + 1;
  }
}

}  // namespace

bool move_ranges(std::string_view list, const RowMap& rows, std::string& out) {
  bool any = false;
  for_each_range(list, [&](std::string_view range, std::optional<Corner> a, std::optional<Corner> b, bool pair) {
    std::string moved;
    if (!a || !b) {
      moved = range;  // not a range we know: kept as written
    } else if (!a->has_row) {
      moved = range;  // whole columns
    } else {
      const auto span = rows.range(std::min(a->row, b->row), std::max(a->row, b->row));
      if (!span) return;
      a->row = span->first;
      b->row = span->second;
      write_corner(*a, moved);
      if (pair) {
        moved += ':';
        write_corner(*b, moved);
      }
    }
    if (any) out += ' ';
    out += moved;
    any = true;
  });
  return any;
}

std::string move_cell_position(std::string_view cell, const RowMap& rows) {
  std::optional<Corner> c = parse_corner(cell);
  if (!c || !c->has_row) return std::string(cell);
  c->row = rows.position(c->row);
  std::string out;
  write_corner(*c, out);
  return out;
}

std::optional<std::uint32_t> first_row(std::string_view list) {
  std::optional<std::uint32_t> row;
  for_each_range(list, [&](std::string_view, std::optional<Corner> a, std::optional<Corner> b, bool) {
    if (!row && a && b && a->has_row) row = std::min(a->row, b->row);
  });
  return row;
}

bool same_sheet_name(std::string_view a, std::string_view b) { return ascii_iequals(a, b); }

MovedFormula move_formula(std::string_view formula, const FormulaSheets& sheets, FormulaShift shift,
                          const FormulaCell* cell, std::string& out) {
  return Mover(formula, sheets, shift, cell, out).run();
}

}  // namespace sorvane::workbook
