#pragma once
// Pieces of the encoders shared between encode.cpp and japanese_encode.cpp.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/encode.h"
#include "text/utf8.h"

namespace sorvane::encode_internal {

inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Eight ASCII bytes (none with the high bit set).
inline bool ascii8(const char* p) { return (load8(p) & 0x8080808080808080ull) == 0; }

// The code point of a valid sequence of `length` bytes at p.
inline char32_t utf8_code_point(const unsigned char* p, std::size_t length) {
  switch (length) {
    case 1: return p[0];
    case 2: return char32_t{p[0] & 0x1Fu} << 6 | (p[1] & 0x3Fu);
    case 3: return char32_t{p[0] & 0x0Fu} << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3Fu);
    default:
      return char32_t{p[0] & 0x07u} << 18 | char32_t{p[1] & 0x3Fu} << 12 | char32_t{p[2] & 0x3Fu} << 6 | (p[3] & 0x3Fu);
  }
}

// The table-driven encoders (cp932, shift_jis, euc-jp, iso-2022-jp); shift
// is ISO-2022-JP's state, kept by the Encoder.
Encoder::Result encode_japanese(Encoding encoding, std::string_view text, char* out, std::uint8_t& shift);
char* finish_iso2022jp(char* out, std::uint8_t& shift);

}  // namespace sorvane::encode_internal
