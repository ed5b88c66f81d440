#include "table/csv/csv_scanner.h"

#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "common/errors.h"
#include "table/table_messages.h"

namespace sorvane::csv {

void Rows::append(Rows&& later) {
  cells.append(std::move(later.cells));
  fixups.reserve(fixups.size() + later.fixups.size());
  for (Fixup f : later.fixups) {
    f.row += count;
    fixups.push_back(f);
  }
  count += later.count;
  later.fixups = {};
  later.count = 0;
}

Scanner::Scanner(std::string_view text, char separator)
    : text_(text.data()), size_(text.size()), separator_(separator) {
  ends_field_[static_cast<unsigned char>(separator)] = true;
  ends_field_['\n'] = true;
  ends_field_['\r'] = true;
}

std::size_t Scanner::skip_line_breaks(std::size_t pos) const {
  while (pos < size_ && (text_[pos] == '\n' || text_[pos] == '\r')) ++pos;
  return pos;
}

std::size_t Scanner::scan_unquoted(std::size_t pos) const {
#if defined(__SSE2__) || defined(_M_X64)
  // Sixteen bytes a step: most fields end within the first.
  const __m128i sep = _mm_set1_epi8(separator_);
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; pos + 16 <= size_; pos += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + pos));
    const __m128i hit =
        _mm_or_si128(_mm_cmpeq_epi8(v, sep), _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask) return pos + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  while (pos < size_ && !ends_field_[static_cast<unsigned char>(text_[pos])]) ++pos;
  return pos;
}

std::size_t Scanner::find_quote(std::size_t pos) const {
#if defined(__SSE2__) || defined(_M_X64)
  // Quoted texts are mostly short: a few steps inline before a library call.
  const __m128i quote = _mm_set1_epi8('"');
  for (int step = 0; step < 4 && pos + 16 <= size_; ++step, pos += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + pos));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
    if (mask) return pos + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  const void* hit = std::memchr(text_ + pos, '"', size_ - pos);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_) : size_;
}

Scanner::Field Scanner::read_quoted_field(std::size_t pos) const {
  bool fixup = false;
  std::size_t q = pos + 1;
  for (;;) {
    q = find_quote(q);
    if (q == size_) {
      throw RuntimeFailure(table_messages::unclosed_quote(line_of({text_, size_}, pos)));
    }
    if (q + 1 < size_ && text_[q + 1] == '"') {
      fixup = true;
      q += 2;
      continue;
    }
    break;
  }
  std::size_t end = q + 1;
  if (end < size_ && !ends_field_[static_cast<unsigned char>(text_[end])]) {
    fixup = true;
    end = scan_unquoted(end);
  }
  return {pos + 1, q - pos - 1, end, fixup};
}

// The common case stays small enough to inline into the record loop.
Scanner::Field Scanner::read_field(std::size_t pos) const {
  if (pos == size_ || text_[pos] != '"') {
    const std::size_t end = scan_unquoted(pos);
    return {pos, end - pos, end, false};
  }
  return read_quoted_field(pos);
}

std::size_t Scanner::read_labels(std::size_t pos, std::vector<Value>& labels) const {
  pos = skip_line_breaks(pos);
  if (pos == size_) throw RuntimeFailure(table_messages::no_columns());
  for (;;) {
    const Field f = read_field(pos);
    if (f.fixup) {
      std::string raw(text_ + pos, f.end - pos);
      raw.resize(unescape_field(raw.data(), raw.size()));
      labels.emplace_back(std::move(raw));
    } else {
      labels.emplace_back(std::string(text_ + f.begin, f.length));
    }
    pos = f.end;
    if (pos < size_ && text_[pos] == separator_) {
      ++pos;
      continue;
    }
    break;
  }
  if (pos < size_ && text_[pos] == '\r') ++pos;
  if (pos < size_ && text_[pos] == '\n') ++pos;
  return pos;
}

Stop Scanner::read_rows(std::size_t pos, std::size_t stop_at, Rows& rows, Cancel cancel) const {
  const std::size_t columns = rows.cells.column_count();
  std::size_t reported = pos;
  for (std::size_t n = 1;; ++n) {
    const std::size_t start = skip_line_breaks(pos);
    if (start >= stop_at || start == size_) {
      if (cancel.progress) cancel.progress->add_done(start - reported);
      return {pos, start};
    }
    if (n % 4096 == 0) {
      if (cancel.requested()) return {pos, pos, false};
      if (cancel.progress) cancel.progress->add_done(pos - reported);
      reported = pos;
    }
    if (rows.count >= rows.max_rows) fail_too_many_rows(start, columns, rows.max_rows);
    rows.cells.begin_row(start);
    std::size_t p = start;
    std::size_t column = 0;
    for (;;) {
      if (column == columns) {
        // Empty fields past the header's width hold nothing: a record that
        // ends in separators (a common export form) loses nothing by them.
        const std::size_t end = skip_empty_fields(p);
        if (end == npos) fail_too_many(start, columns);
        p = end;
        break;
      }
      const Field f = read_field(p);
      if (f.fixup) {
        rows.cells.append_text_to_shorten(p, f.end - p);
        rows.fixups.push_back({column, rows.count, p, f.end - p});
      } else if (f.length == 0) {
        rows.cells.append_missing();
      } else {
        rows.cells.append_text(f.begin, f.length);
      }
      ++column;
      p = f.end;
      if (p < size_ && text_[p] == separator_) {
        ++p;
        continue;
      }
      break;
    }
    rows.cells.end_row();
    ++rows.count;
    if (p < size_ && text_[p] == '\r') ++p;
    if (p < size_ && text_[p] == '\n') ++p;
    pos = p;
  }
}

std::size_t Scanner::skip_empty_fields(std::size_t pos) const {
  for (;; ++pos) {
    if (pos == size_ || text_[pos] == '\n' || text_[pos] == '\r') return pos;
    if (text_[pos] != separator_) return npos;
  }
}

void Scanner::fail_too_many(std::size_t record, std::size_t expected) const {
  std::size_t found = 1;
  for (std::size_t p = read_field(record).end; p < size_ && text_[p] == separator_; ++found) p = read_field(p + 1).end;
  throw RuntimeFailure(table_messages::too_many_fields(line_of({text_, size_}, record), expected, found));
}

void Scanner::fail_too_many_rows(std::size_t record, std::size_t columns, std::size_t max_rows) const {
  if (max_rows >= kMaxTableRows) throw ResourceFailure(table_messages::too_many_rows_to_read(kMaxTableRows));
  throw ResourceFailure(table_messages::table_too_large(columns, line_of({text_, size_}, record)));
}

std::size_t unescape_field(char* field, std::size_t length) {
  std::size_t out = 0;
  std::size_t in = 1;  // past the opening quote
  for (;;) {
    const auto* quote = static_cast<const char*>(std::memchr(field + in, '"', length - in));
    const std::size_t run_end = quote ? static_cast<std::size_t>(quote - field) : length;
    std::memmove(field + out, field + in, run_end - in);
    out += run_end - in;
    if (run_end == length) return out;
    if (run_end + 1 < length && field[run_end + 1] == '"') {
      field[out++] = '"';
      in = run_end + 2;
      continue;
    }
    // What follows the closing quote stays as written, quotes included.
    std::memmove(field + out, field + run_end + 1, length - run_end - 1);
    return out + length - run_end - 1;
  }
}

std::size_t line_of(std::string_view text, std::size_t pos) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
  return line;
}

}  // namespace sorvane::csv
