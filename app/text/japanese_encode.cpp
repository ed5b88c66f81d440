// The Japanese encoders: eight ASCII bytes at once, else one character with
// one lookup in a table generated from the decoders' reference vectors
// (make_decode_tables.py), so that what is written reads back the same;
// a symbol the table lacks is written as its counterpart (see below).

#include <cstdint>
#include <cstring>
#include <utility>

#include "text/encode_internal.h"

namespace sorvane::encode_internal {
namespace {

// The bytes of the characters from U+0080 to U+FFFF, 0 where there are none.
struct EncodeTable {
  const std::uint8_t* pages;
  const std::uint16_t* codes;

  std::uint16_t find(char32_t c) const {
    if (c > 0xFFFF) return 0;
    return codes[std::size_t{pages[c >> 8]} * 256 + (c & 0xFF)];
  }
};

#include "text/encode_tables.inc"

// Six symbols have two code points, as Japanese converters know: the one
// Windows (cp932) reads a code as, and the one JIS X 0208 (Shift_JIS,
// EUC-JP, ISO-2022-JP) reads the same code as. A text read from one holds
// the first kind, from the others the second; every encoding writes the
// kind it lacks as the kind it has, so that 「～」 from a cp932 file can be
// saved as EUC-JP.
constexpr std::pair<char32_t, char32_t> kCounterparts[] = {
    {0xFF5E, 0x301C},  // ～ 〜
    {0xFF0D, 0x2212},  // － −
    {0x2225, 0x2016},  // ∥ ‖
    {0xFFE0, 0x00A2},  // ￠ ¢
    {0xFFE1, 0x00A3},  // ￡ £
    {0xFFE2, 0x00AC},  // ￢ ¬
};

// The bytes of c, else of its counterpart; 0 when neither has any.
std::uint16_t code_of(const EncodeTable& table, char32_t c) {
  const std::uint16_t code = table.find(c);
  if (code != 0) return code;
  for (const auto& [windows, jis] : kCounterparts) {
    if (c == windows) return table.find(jis);
    if (c == jis) return table.find(windows);
  }
  return 0;
}

enum Shift : std::uint8_t { kAscii, kRoman, kTwoByte };

constexpr std::string_view kDesignation[] = {"\x1B(B", "\x1B(J", "\x1B$B"};

char* put_byte(char* w, unsigned value) {
  *w++ = static_cast<char>(value & 0xFF);
  return w;
}

// Eight ASCII bytes none of which is ESC.
bool ascii8_without_escape(const char* p) {
  constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
  const std::uint64_t v = load8(p);
  const std::uint64_t escapes = v ^ (kLowBits * 0x1B);
  return ((v | ((escapes - kLowBits) & ~escapes)) & (kLowBits * 0x80)) == 0;
}

// The loop every table-driven encoder shares: eight bytes at once where
// `run_as_is` says they are written as they are, else one character, which
// `put` writes (false: the encoding cannot hold it).
template <typename RunAsIs, typename Put>
Encoder::Result encode_with(std::string_view text, char* out, RunAsIs run_as_is, Put put) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  char* w = out;
  while (i < n) {
    if (i + 8 <= n && run_as_is(text.data() + i)) {
      std::memcpy(w, p + i, 8);
      w += 8;
      i += 8;
      continue;
    }
    const std::size_t length = utf8_length(p[i]);
    if (i + length > n) break;
    if (!put(w, utf8_code_point(p + i, length))) return {i, w, true};
    i += length;
  }
  return {i, w, false};
}

// Shift_JIS and cp932: one byte below 0x100, else lead and trail.
Encoder::Result encode_shift_jis(std::string_view text, char* out, const EncodeTable& table) {
  return encode_with(text, out, ascii8, [&](char*& w, char32_t c) {
    if (c < 0x80) {
      w = put_byte(w, c);
      return true;
    }
    const std::uint16_t code = code_of(table, c);
    if (code == 0) return false;
    if (code >= 0x100) w = put_byte(w, code >> 8);
    w = put_byte(w, code);
    return true;
  });
}

Encoder::Result encode_euc_jp(std::string_view text, char* out) {
  return encode_with(text, out, ascii8, [](char*& w, char32_t c) {
    if (c < 0x80) {
      w = put_byte(w, c);
      return true;
    }
    const std::uint16_t code = code_of(kEucJpEncode, c);
    if (code == 0) return false;
    if (code < 0x8000) {  // JIS X 0212, stored without its high bits
      w = put_byte(w, 0x8F);
      w = put_byte(w, (code >> 8) | 0x80);
      w = put_byte(w, code | 0x80);
    } else {
      w = put_byte(w, code >> 8);
      w = put_byte(w, code);
    }
    return true;
  });
}

// Seven-bit bytes under a shift state, as Python writes it: every ASCII
// character (line ends and controls too) in ASCII, the yen sign and the
// overline in JIS X 0201 Roman, the rest in JIS X 0208. ESC is no
// character here: it would start an escape.
Encoder::Result encode_iso2022jp(std::string_view text, char* out, std::uint8_t& shift) {
  const auto switch_to = [&](char*& w, Shift wanted) {
    if (shift == wanted) return;
    std::memcpy(w, kDesignation[wanted].data(), 3);
    w += 3;
    shift = wanted;
  };
  const auto run_as_is = [&](const char* p) { return shift == kAscii && ascii8_without_escape(p); };
  return encode_with(text, out, run_as_is, [&](char*& w, char32_t c) {
    if (c < 0x80) {
      if (c == 0x1B) return false;
      switch_to(w, kAscii);
      w = put_byte(w, c);
      return true;
    }
    const std::uint16_t code = code_of(kIso2022JpEncode, c);
    if (code == 0) return false;
    switch_to(w, code < 0x100 ? kRoman : kTwoByte);
    if (code >= 0x100) w = put_byte(w, code >> 8);
    w = put_byte(w, code);
    return true;
  });
}

}  // namespace

Encoder::Result encode_japanese(Encoding encoding, std::string_view text, char* out, std::uint8_t& shift) {
  switch (encoding) {
    case Encoding::Cp932: return encode_shift_jis(text, out, kCp932Encode);
    case Encoding::ShiftJis: return encode_shift_jis(text, out, kShiftJisEncode);
    case Encoding::EucJp: return encode_euc_jp(text, out);
    default: return encode_iso2022jp(text, out, shift);
  }
}

char* finish_iso2022jp(char* out, std::uint8_t& shift) {
  if (shift == kAscii) return out;
  std::memcpy(out, kDesignation[kAscii].data(), 3);
  shift = kAscii;
  return out + 3;
}

}  // namespace sorvane::encode_internal
