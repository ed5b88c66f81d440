// UTF-16 and UTF-32 in either byte order. Strict: a lone or reversed
// surrogate, a value past U+10FFFF and a unit cut off at the end fail where
// their unit starts.

#include <cstdint>

#include "text/decode_internal.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

template <bool kBigEndian>
char32_t unit16(const unsigned char* p) {
  return kBigEndian ? char32_t{p[0]} << 8 | p[1] : char32_t{p[1]} << 8 | p[0];
}

template <bool kBigEndian>
char32_t unit32(const unsigned char* p) {
  return kBigEndian ? char32_t{p[0]} << 24 | char32_t{p[1]} << 16 | char32_t{p[2]} << 8 | p[3]
                    : char32_t{p[3]} << 24 | char32_t{p[2]} << 16 | char32_t{p[1]} << 8 | p[0];
}

template <bool kBigEndian, bool kUtf32>
std::string decode_units(std::string_view bytes, std::size_t start, std::string_view encoding,
                         const JobProgress* progress) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  Utf8Output out(size - start, progress);
  std::size_t i = start;
  char* w = nullptr;
  const auto fail = [&](std::size_t offset) {
    out.wrote_until(w);
    throw_decode_failure(encoding, bytes, offset);
  };
  while (i < size) {
    const std::size_t block_end = i + std::min(kBlockBytes, size - i);
    w = out.room(room_for_block(block_end - i));
    while (i < block_end) {
      if constexpr (kUtf32) {
        if (size - i < 4) fail(i);
        const char32_t c = unit32<kBigEndian>(data + i);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) fail(i);
        w = put_utf8(w, c);
        i += 4;
      } else {
        if (size - i < 2) fail(i);
        const char32_t c = unit16<kBigEndian>(data + i);
        if (c < 0xD800 || c > 0xDFFF) {
          w = put_utf8(w, c);
          i += 2;
          continue;
        }
        if (c >= 0xDC00 || size - i < 4) fail(i);
        const char32_t low = unit16<kBigEndian>(data + i + 2);
        if (low < 0xDC00 || low > 0xDFFF) fail(i);
        w = put_utf8(w, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 4;
      }
    }
    out.wrote_until(w);
  }
  return out.finish();
}

}  // namespace

std::string decode_utf16_32(std::string_view bytes, std::size_t start, Converter converter, std::string_view encoding,
                            const JobProgress* progress) {
  switch (converter) {
    case Converter::Utf16Le: return decode_units<false, false>(bytes, start, encoding, progress);
    case Converter::Utf16Be: return decode_units<true, false>(bytes, start, encoding, progress);
    case Converter::Utf32Le: return decode_units<false, true>(bytes, start, encoding, progress);
    default: return decode_units<true, true>(bytes, start, encoding, progress);
  }
}

}  // namespace sorvane
