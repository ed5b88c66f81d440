#pragma once
// UTF-8 helpers shared by the decoders: a fast strict validator, an
// encoder for code points already known to be valid, and where to cut
// UTF-8 bytes between characters.

#include <cstddef>
#include <string_view>

namespace sorvane {

// Offset of the first byte of the first invalid UTF-8 sequence in bytes, or
// npos when all of bytes is valid. Strict: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no sequence cut off at the end.
std::size_t find_invalid_utf8(std::string_view bytes) noexcept;

// The length of the UTF-8 sequence a valid lead byte starts.
inline std::size_t utf8_length(unsigned char lead) noexcept {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The length of bytes without a character cut off at their end: all of them
// when they end with a whole character, else up to that character's lead,
// found within the last three bytes. Cutting at a share of a UTF-8 text, or
// handing on a buffer whose last character comes in the next one, keeps
// whole characters this way.
std::size_t whole_utf8_prefix(std::string_view bytes) noexcept;

// Writes the UTF-8 form of a valid scalar value (not a surrogate, at most
// U+10FFFF) at out and returns the position after it (1 to 4 bytes).
inline char* put_utf8(char* out, char32_t c) noexcept {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace sorvane
