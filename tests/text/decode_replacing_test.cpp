// Decoding with U+FFFD for each invalid sequence, on top of the strict
// decoders: one replacement per run of invalid bytes, byte-order marks only
// at the start, wide encodings kept aligned.
#include "text/decode_replacing.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

TEST(DecodeReplacing, OneReplacementPerInvalidSequence) {
  const struct {
    const char* name;
    std::string bytes;
    const char* encoding;
    std::string text;
    std::size_t replaced;
    std::size_t first_offset;
  } cases[] = {
      {"valid", "a,b\n", "utf-8", "a,b\n", 0, 0},
      {"cut-off UTF-8 character", "a\xE5\xB1,b", "utf-8", "a" + R + ",b", 1, 1},
      {"two places", "\xFF,\xFE\xFE,x", "utf-8", R + "," + R + ",x", 2, 0},
      {"BOM skipped at the start only",
       "\xEF\xBB\xBF"
       "a\xFF"
       "\xEF\xBB\xBF",
       "utf-8-sig", "a" + R + "\xEF\xBB\xBF", 1, 4},
      {"cp932 lead byte with an invalid trail", "\x8E\x52\x81\x7F", "cp932", "山" + R + "\x7F", 1, 2},
      {"cp932 lead byte at the end", "a\x81", "cp932", "a" + R, 1, 1},
      {"UTF-16LE odd length", std::string("a\0b\0c", 5), "utf-16le", "ab" + R, 1, 4},
      {"UTF-16LE lone surrogate, then aligned",
       std::string("\x00\xD8"
                   "a\0",
                   4),
       "utf-16le", R + "a", 1, 0},
      {"UTF-16 BOM decides the order throughout", std::string("\xFE\xFF\0a\xDC\x00\0b", 8), "utf-16", "a" + R + "b", 1,
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplacedText r = decode_replacing(c.bytes, c.encoding);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.replaced, c.replaced);
    if (c.replaced) {
      EXPECT_EQ(r.first_offset, c.first_offset);
    }
    EXPECT_FALSE(r.stopped);
  }
}

TEST(DecodeReplacing, StopsAfterTheGivenNumberOfPlaces) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "\xFF,";
  const ReplacedText r = decode_replacing(bytes, "utf-8", 10);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.replaced, 10u);
}

}  // namespace
}  // namespace sorvane
