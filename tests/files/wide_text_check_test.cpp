// The checks that keep a file from loading as garbage: a UTF-16/32 reading
// without a byte-order mark, bytes with UTF-16's NUL pattern read as
// anything else, and UTF-8 with a few broken places read as a legacy
// encoding.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/damaged_utf8.h"
#include "files/wide_text_check.h"

namespace sorvane {
namespace {

TEST(WideTextCheck, OnlyTableLikeTextPasses) {
  const struct {
    const char* name;
    std::string bytes;  // only its start matters (byte-order mark)
    std::string text;
    const char* encoding;
    const char* explanation;  // none: plausible
  } cases[] = {
      {"lines of text", "a", "番号,氏名\n1,山田\n", "utf-16", nullptr},
      {"one line", "a", "番号,氏名,部署", "utf-16le",
       "文字コード utf-16le として読むと、改行のない 1 行の文字列になります。"},
      {"a control character", "a", "a,b\n\x01,2\n", "utf-16be",
       "文字コード utf-16be として読むと、表には使われない文字（U+0001）が現れます。"},
      {"a NUL character", "a", std::string("a,b\n\0,2\n", 8), "utf-32",
       "文字コード utf-32 として読むと、表には使われない文字（U+0000）が現れます。"},
      {"private use", "a", "a,b\n\xEE\x80\x80,2\n", "utf-16",
       "文字コード utf-16 として読むと、表には使われない文字（U+E000）が現れます。"},
      {"a noncharacter", "a", "a,b\n\xEF\xBF\xBE,2\n", "utf-16",
       "文字コード utf-16 として読むと、表には使われない文字（U+FFFE）が現れます。"},
      {"supplementary private use", "a", "a,b\n\xF3\xB0\x80\x80,2\n", "utf-16",
       "文字コード utf-16 として読むと、表には使われない文字（U+F0000）が現れます。"},
      {"one line after a byte-order mark", "\xFF\xFE", "番号,氏名", "utf-16", nullptr},
      {"not a wide encoding", "a", "番号", "cp932", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> explanation = implausible_wide_text(c.bytes, c.text, c.encoding);
    if (c.explanation == nullptr) EXPECT_EQ(explanation, std::nullopt);
    else EXPECT_EQ(explanation, std::optional<std::string>(c.explanation));
  }
}

TEST(WideTextCheck, Utf16NulPattern) {
  EXPECT_TRUE(has_utf16_nul_pattern(std::string("a\0,\0b\0\n\0", 8)));      // little-endian ASCII
  EXPECT_TRUE(has_utf16_nul_pattern(std::string("\0a\0,\0b\0\n", 8)));      // big-endian ASCII
  EXPECT_FALSE(has_utf16_nul_pattern(std::string("a\0\0b,cdefgh\n", 12)));  // NULs at both parities
  EXPECT_FALSE(has_utf16_nul_pattern("a,b\n1,2\n"));
  EXPECT_TRUE(matches_utf16_nul_pattern(std::string("a\0,\0b\0\n\0", 8), "utf-16"));
  EXPECT_FALSE(matches_utf16_nul_pattern(std::string("a\0,\0b\0\n\0", 8), "utf-16be"));
  EXPECT_TRUE(matches_utf16_nul_pattern(std::string("\0a\0,\0b\0\n", 8), "utf-16be"));
}

TEST(DamagedUtf8, ManyGoodSequencesAndFewBrokenOnes) {
  std::string utf8;
  for (int i = 0; i < 10; ++i) utf8 += "山田,東京\n";
  EXPECT_TRUE(is_damaged_utf8(utf8 + "\xE5\xB1,x\n"));
  EXPECT_FALSE(is_damaged_utf8("abc,\xE5\xB1\n"));  // no evidence either way
  std::string cp932;
  for (int i = 0; i < 10; ++i) cp932 += "\x8E\x52\x93\x63,\x93\x8C\x8B\x9E\n";  // 山田,東京
  EXPECT_FALSE(is_damaged_utf8(cp932));
}

// A large text is counted in parts: a part that began inside the long
// broken run or inside a character would count one broken place too many,
// and the text stands exactly at the limit of eight good ones to one broken.
TEST(DamagedUtf8, LargeTextCountsAsOnePassDoes) {
  const std::string unit = "東東東東東東東東\xFF,";  // eight good sequences, one broken place
  std::string half;
  for (int i = 0; i < 110000; ++i) half += unit;
  const std::string at_limit = half + "東東東東東東東東" + std::string(std::size_t{3} << 20, '\xFF') + "," + half;
  EXPECT_TRUE(is_damaged_utf8(at_limit));
  EXPECT_FALSE(is_damaged_utf8(at_limit + "\xFF,"));
}

}  // namespace
}  // namespace sorvane
