#include "files/wide_text_check.h"

#include <algorithm>
#include <cstdint>

#include "files/files_messages.h"

namespace sorvane {
namespace {}  // namespace

bool has_wide_bom(std::string_view bytes, std::string_view encoding) {
  const bool utf16_bom = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  const bool utf32_bom =
      bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
  return encoding == "utf-32" ? utf32_bom : utf16_bom;
}

namespace {

// Where a sample's NULs sit: nothing unless at least 1 % of its bytes are
// NULs and three quarters of them share a parity; then whether that is the
// even one (big-endian UTF-16). Characters U+xx00 (一 is U+4E00) put NULs
// at the other parity too.
std::optional<bool> nul_parity_even(std::string_view sample) {
  std::size_t at_even = 0;
  std::size_t at_odd = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (sample[i] == '\0') ++(i % 2 ? at_odd : at_even);
  }
  const std::size_t nuls = at_even + at_odd;
  if (nuls == 0 || nuls * 100 < sample.size()) return std::nullopt;
  if (std::max(at_even, at_odd) * 4 < nuls * 3) return std::nullopt;
  const bool big_endian = at_even > at_odd;
  // A line break of UTF-16 text is a byte pair with a NUL (0A 00, or 00 0A
  // big-endian); a stray NUL in a short table of one-byte text is not. Where
  // the sample has 0A bytes, a good share must sit in such pairs (not all:
  // characters such as 上, U+4E0A, hold an 0A byte too).
  std::size_t feeds = 0;
  std::size_t paired = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (sample[i] != '\n') continue;
    ++feeds;
    const bool low_byte_first = i % 2 == 0;
    if (big_endian ? !low_byte_first && sample[i - 1] == '\0'
                   : low_byte_first && i + 1 < sample.size() && sample[i + 1] == '\0')
      ++paired;
  }
  if (feeds > 0 && paired * 4 < feeds) return std::nullopt;
  return big_endian;
}

}  // namespace

bool has_utf16_nul_pattern(std::string_view sample) { return nul_parity_even(sample).has_value(); }

bool matches_utf16_nul_pattern(std::string_view sample, std::string_view encoding) {
  const std::optional<bool> even = nul_parity_even(sample);
  if (!even || !encoding.starts_with("utf-16")) return false;
  return *even == (encoding == "utf-16be");
}

namespace {

// The code point starting at text[i] of valid UTF-8; advances i past it.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[k])); };
  const char32_t lead = b(i);
  if (lead < 0x80) return (++i, lead);
  const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t cp = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n && i + k < text.size(); ++k) cp = cp << 6 | (b(i + k) & 0x3F);
  i += n;
  return cp;
}

bool is_unexpected(char32_t cp) {
  if (cp < 0x20) return cp != '\t' && cp != '\n' && cp != '\r';
  if (cp == 0x7F) return true;
  if (cp >= 0xE000 && cp <= 0xF8FF) return true;  // private use
  if (cp >= 0xF0000) return true;                 // supplementary private use
  if (cp >= 0xFDD0 && cp <= 0xFDEF) return true;  // noncharacters
  if ((cp & 0xFFFE) == 0xFFFE) return true;       // U+xFFFE, U+xFFFF
  if (cp >= 0xD800 && cp <= 0xDFFF) return true;  // surrogates
  return false;
}

}  // namespace

bool is_wide_encoding(std::string_view encoding) {
  return encoding == "utf-16" || encoding == "utf-16le" || encoding == "utf-16be" || encoding == "utf-32";
}

std::optional<std::string> implausible_wide_text(std::string_view bytes, std::string_view text,
                                                 std::string_view encoding) {
  if (!is_wide_encoding(encoding) || has_wide_bom(bytes, encoding)) return std::nullopt;
  const std::string name(encoding);
  bool line_break = false;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = next_code_point(text, i);
    if (cp == '\n' || cp == '\r') line_break = true;
    if (is_unexpected(cp)) {
      return files_messages::unexpected_character(name, cp);
    }
  }
  // Without a line break the table is one header line at most: bytes that
  // were never UTF-16 read as such never hold a line feed's byte pair.
  if (!line_break && !text.empty()) return files_messages::single_line_text(name);
  return std::nullopt;
}

}  // namespace sorvane
