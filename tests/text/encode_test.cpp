// The encoders against reference vectors: every character of the Basic
// Multilingual Plane in each Japanese encoding, as Python's codecs write it
// (cp932: as Windows writes it); the UTF vectors and the sample texts read
// back into their bytes; and what the encoders do beyond single characters.

#include "text/encode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/bytes.h"
#include "text/decode.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

using test::from_hex;
using test::to_hex;

std::string read_file(const std::string& name) {
  return test::read_bytes(std::filesystem::path(SORVANE_TEST_DATA) / name);
}

// {code point: bytes} of a "<code point hex> <bytes hex>" vector file.
std::map<char32_t, std::string> read_encode_vectors(const std::string& name) {
  std::map<char32_t, std::string> vectors;
  std::istringstream lines(read_file(name));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    vectors[static_cast<char32_t>(std::stoul(line.substr(0, space), nullptr, 16))] = from_hex(line.substr(space + 1));
  }
  return vectors;
}

std::string utf8(char32_t c) {
  char buffer[4];
  return std::string(buffer, put_utf8(buffer, c));
}

Encoding encoding_of(const std::string& name) { return encoding_by_name(name).value().encoding; }

class EncodeVectors : public testing::TestWithParam<const char*> {};

// The symbols Windows and JIS X 0208 read the same code as (cp932 first).
constexpr std::pair<char32_t, char32_t> kCounterparts[] = {{0xFF5E, 0x301C}, {0xFF0D, 0x2212}, {0x2225, 0x2016},
                                                           {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}};

// Each character alone: exactly the reference bytes, or refused when the
// reference has none; and what is written reads back as the character.
// Of the six pairs above, the one the reference lacks is written as the
// other and reads back as that.
TEST_P(EncodeVectors, MatchReference) {
  const std::string name = GetParam();
  const std::map<char32_t, std::string> python = read_encode_vectors("encode." + name + ".txt");
  std::map<char32_t, std::string> expected = name == "cp932" ? read_encode_vectors("windows.cp932.txt") : python;
  ASSERT_GT(expected.size(), 7000u);
  // Windows and Python hold the same characters; they differ only in which
  // of two codes some take.
  for (const auto& [c, bytes] : expected) EXPECT_TRUE(python.contains(c)) << std::hex << static_cast<unsigned>(c);
  EXPECT_EQ(python.size(), expected.size());
  std::map<char32_t, char32_t> read_back;
  for (const auto& [windows, jis] : kCounterparts) {
    ASSERT_NE(expected.contains(windows), expected.contains(jis)) << name << " holds one of each pair";
    const auto [missing, held] = expected.contains(windows) ? std::pair(jis, windows) : std::pair(windows, jis);
    expected[missing] = expected[held];
    read_back[missing] = held;
  }

  std::size_t mismatches = 0;
  for (char32_t c = 0; c < 0x10000 + 0x100; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string text = utf8(c == 0x10000 + 0xFF ? 0x20BB7 : c);  // and 𠮷 beyond the plane
    const std::optional<std::string> got = encode_text(text, encoding_of(name));
    const auto want = expected.find(c);
    const std::string text_back = read_back.contains(c) ? utf8(read_back[c]) : text;
    const bool right = want == expected.end() ? !got : got && *got == want->second && decode(*got, name) == text_back;
    if (!right && ++mismatches <= 10)
      ADD_FAILURE() << name << " U+" << std::hex << static_cast<unsigned>(c) << ": got "
                    << (got ? to_hex(*got) : "refusal") << ", expected "
                    << (want == expected.end() ? "refusal" : to_hex(want->second));
  }
  EXPECT_EQ(mismatches, 0u);
}

std::string test_name(const testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Japanese, EncodeVectors, testing::Values("cp932", "shift_jis", "euc-jp", "iso-2022-jp"),
                         test_name);

TEST(EncodeCp932, WritesWhatWindowsWrites) {
  // NEC row 13 before the IBM extensions, those before the NEC-selected
  // rows; JIS X 0208 before all (Python writes EEEF, ED40 and EEEC here).
  const std::pair<const char*, const char*> cases[] = {{"ⅰ", "FA40"}, {"纊", "FA5C"}, {"黑", "FC4B"}, {"Ⅰ", "8754"},
                                                       {"∵", "81E6"}, {"￢", "81CA"}, {"№", "8782"}};
  for (const auto& [text, bytes] : cases) EXPECT_EQ(to_hex(encode_text(text, Encoding::Cp932).value()), bytes) << text;
}

// The decoder's UTF reference inputs that read as text are written back
// into the same bytes (UTF-16 in both orders, UTF-8 without a mark).
TEST(EncodeUtf, WritesBackTheReferenceInputs) {
  std::size_t checked = 0;
  std::istringstream lines(read_file("utf.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, hex, result;
    fields >> name >> hex >> result;
    if (name != "utf-16le" && name != "utf-16be" && name != "utf-8") continue;
    if (!result.starts_with('=')) continue;
    const std::string bytes = from_hex(hex);
    const std::optional<std::string> again = encode_text(decode(bytes, name), encoding_of(name));
    EXPECT_EQ(to_hex(again.value()), hex) << name;
    ++checked;
  }
  EXPECT_GT(checked, 100u);
}

TEST(EncodeUtf, MarksAndSupplementaryCharacters) {
  EXPECT_EQ(to_hex(encode_text("a𠮷", Encoding::Utf16Le).value()), "610042D8B7DF");
  EXPECT_EQ(to_hex(encode_text("a𠮷", Encoding::Utf16Be).value()), "0061D842DFB7");
  EXPECT_EQ(to_hex(encode_text("a𠮷", Encoding::Utf32Be).value()), "0000006100020BB7");
  EXPECT_EQ(to_hex(std::string(byte_order_mark(Encoding::Utf16Le))), "FFFE");
  EXPECT_EQ(to_hex(std::string(byte_order_mark(Encoding::Utf32Le))), "FFFE0000");
  EXPECT_TRUE(byte_order_mark(Encoding::Cp932).empty());
  EXPECT_EQ(encoding_by_name("utf-16"), (EncodingChoice{Encoding::Utf16Le, true}));
  EXPECT_EQ(encoding_by_name("utf-8"), (EncodingChoice{Encoding::Utf8, false}));
  EXPECT_FALSE(encoding_by_name("latin-1"));
}

// Whole texts: mixed widths, line ends and the ISO-2022-JP shifts, as
// Python writes them; cp932 as Windows writes it (髙 in the IBM rows).
TEST(EncodeSample, WritesTheReferenceBytes) {
  for (const char* name : {"utf-8", "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp"}) {
    const std::string text = read_file(std::string("sample.") + name + ".expected");
    const std::string bytes = read_file(std::string("sample.") + name + ".bin");
    const std::string got = encode_text(text, encoding_of(name)).value();
    if (std::string_view(name) == "cp932") {
      EXPECT_EQ(decode(got, name), text);
      EXPECT_NE(got.find("\xFB\xFC"), std::string::npos);
    } else {
      EXPECT_EQ(to_hex(got), to_hex(bytes)) << name;
    }
  }
}

// Text handed over in two pieces, cut anywhere (inside a character, inside
// a shift of ISO-2022-JP), is written as the whole text is.
TEST(EncodePieces, CutAnywhereWritesTheSame) {
  const std::pair<Encoding, std::string> cases[] = {
      {Encoding::Utf8, "ab¥あ\nｱ,𠮷x"},        {Encoding::Utf16Le, "ab¥あ\nｱ,𠮷x"},
      {Encoding::Cp932, "abあ\nｱ,1㈱髙x"},     {Encoding::EucJp, "abあ\nｱ,1丂x"},  // 丂: three bytes (JIS X 0212)
      {Encoding::Iso2022Jp, "ab¥‾あ\n,1漢¥x"},
  };
  for (const auto& [encoding, text] : cases) {
    const std::string whole = encode_text(text, encoding).value();
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      std::string out(Encoder::max_output(text.size()), '\0');
      Encoder encoder(encoding);
      const Encoder::Result first = encoder.encode(std::string_view(text).substr(0, cut), out.data());
      const Encoder::Result second = encoder.encode(std::string_view(text).substr(first.read), first.end);
      ASSERT_FALSE(first.unencodable || second.unencodable);
      EXPECT_EQ(first.read + second.read, text.size());
      out.resize(static_cast<std::size_t>(encoder.finish(second.end) - out.data()));
      EXPECT_EQ(to_hex(out), to_hex(whole)) << encoding_name(encoding) << " cut at " << cut;
    }
  }
}

// A table read as cp932 saved as EUC-JP or ISO-2022-JP, and one read as
// Shift_JIS saved as cp932: each of the six symbols is written in the code
// the encoding has for it, whichever of its two code points the text holds.
TEST(EncodeCounterparts, WriteTheCodeTheEncodingHas) {
  struct Case {
    const char* text;
    Encoding encoding;
    const char* bytes;
  };
  const Case cases[] = {
      {"10～20", Encoding::EucJp, "3130A1C13230"},  // U+FF5E
      {"10〜20", Encoding::EucJp, "3130A1C13230"},  // U+301C, its own
      {"－∥￠￡￢", Encoding::EucJp, "A1DDA1C2A1F1A1F2A2CC"},
      {"−‖¢£¬", Encoding::Cp932, "817C81618191819281CA"},
      {"～－∥￠￡￢", Encoding::ShiftJis, "8160817C81618191819281CA"},
      {"a～", Encoding::Iso2022Jp, "611B244221411B2842"},
      {"〜－", Encoding::Cp932, "8160817C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_unencodable(c.text, c.encoding), std::string::npos) << c.text;
    const std::optional<std::string> got = encode_text(c.text, c.encoding);
    EXPECT_EQ(got ? to_hex(*got) : "refusal", c.bytes) << c.text << " in " << encoding_name(c.encoding);
  }
  // A symbol with no counterpart stays refused.
  EXPECT_EQ(find_unencodable("～①", Encoding::EucJp), 3u);
  EXPECT_EQ(find_unencodable("〜¦", Encoding::ShiftJis), 3u);
}

TEST(EncodeUnencodable, StopsInFrontOfTheFirst) {
  struct Case {
    const char* text;
    Encoding encoding;
    std::size_t offset;
  };
  const Case cases[] = {
      {"ab𠮷c𠮷", Encoding::Cp932, 2},
      {"東京😀", Encoding::EucJp, 6},
      // Python writes these as the ASCII bytes of \ and ~, which read back
      // as those: the text would change.
      {"100¥", Encoding::ShiftJis, 3},
      {"‾", Encoding::EucJp, 0},
      {"a\x1B", Encoding::Iso2022Jp, 1},         // ESC would start an escape
      {"xxxxxxxx\x1B", Encoding::Iso2022Jp, 8},  // also within an ASCII run
      {"ｱ", Encoding::Iso2022Jp, 0},             // no half-width katakana
      {"\xC2\x80", Encoding::ShiftJis, 0},
      {"東京", Encoding::Cp932, std::string::npos},
      {"😀", Encoding::Utf16Be, std::string::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_unencodable(c.text, c.encoding), c.offset) << c.text;
    EXPECT_EQ(encode_text(c.text, c.encoding).has_value(), c.offset == std::string::npos) << c.text;
  }
  // Far into a long text, past the pieces find_unencodable works in.
  const std::string long_text = std::string(10000, 'a') + "あ" + std::string(5000, 'b') + "😀";
  EXPECT_EQ(find_unencodable(long_text, Encoding::Cp932), 10003u + 5000u);
}

}  // namespace
}  // namespace sorvane
