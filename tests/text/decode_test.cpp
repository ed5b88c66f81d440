// Behaviour of the decoders beyond the reference vectors: what a failure
// tells, offsets far into long inputs (where the converters work in chunks),
// byte-order marks, the ISO-2022-JP escapes and the in-place UTF-8 path.

#include "text/decode.h"

#include <gtest/gtest.h>

#include <string>

#include "common/errors.h"
#include "support/throws.h"

namespace sorvane {
namespace {

std::string repeat(const std::string& unit, std::size_t times) {
  std::string s;
  s.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// Runs decode and returns the failure it throws.
DecodeFailure failure_of(const std::string& bytes, const std::string& encoding) {
  try {
    decode(bytes, encoding);
  } catch (const DecodeFailure& f) {
    return f;
  }
  ADD_FAILURE() << encoding << " decoded without failure";
  return DecodeFailure(encoding, 0, "");
}

TEST(Decode, FailureNamesEncodingOffsetAndBytes) {
  const DecodeFailure f = failure_of(
      "ab\x81\x7F"
      "cdef",
      "cp932");
  EXPECT_EQ(f.encoding(), "cp932");
  EXPECT_EQ(f.offset(), 2u);
  EXPECT_STREQ(f.what(), "文字コード 'cp932' では読めないバイト列があります（位置 2: 0x81 0x7F 0x63 0x64）");
  EXPECT_STREQ(failure_of("abc\xE3\x81", "utf-8").what(),
               "文字コード 'utf-8' では読めないバイト列があります（位置 3: 0xE3 0x81）");
}

// Long valid text, then an invalid sequence: the offset must count every
// byte before it, across the converters' chunks (32768 characters) and, for
// EUC-JP, through the second pass that finds a rejected C1 byte.
TEST(Decode, ReportsOffsetsFarIntoLongInput) {
  const struct {
    const char* encoding;
    std::string unit;  // one valid character or more
    std::string bad;
    std::string after = "tail";
  } cases[] = {
      {"utf-8",
       "\xE3\x81\x82"
       "a",
       "\xED\xA0\x80"},
      {"cp932",
       "\x82\xA0"
       "a",
       "\x81\x7F"},
      {"cp932",
       "\x82\xA0"
       "a",
       "\x81", ""},                          // cut off at the end
      {"utf-16le", "\x42\x30", "\x41", ""},  // odd length
      {"shift_jis",
       "\x82\xA0"
       "a",
       "\xA0"},
      {"euc-jp",
       "\xA4\xA2"
       "a",
       "\x85"},  // C1 byte glibc would pass
      {"euc-jp", "\x8E\xB1\x8F\xB0\xA1", "\x8F\xA2"},
      {"iso-2022-jp", "\x1B$B\x30\x21\x1B(Ba", "\x1B(I"},
      {"iso-2022-jp", "\x1B$B\x30\x21\x30\x21", " "},  // SPACE in two-byte mode
      {"iso-2022-jp", "\x1B$B\x30\x21\x30\x21", "\x80"},
      {"utf-16le", "\x42\x30", std::string("\x00\xDC", 2)},
      {"utf-16be", "\x30\x42", "\xD8\x00\x00\x41"},
      {"utf-32", std::string("\x42\x30\x00\x00", 4), std::string("\x00\x00\x11\x00", 4)},
  };
  for (const auto& c : cases) {
    for (std::size_t units : {1u, 20000u, 32767u, 32768u, 70000u}) {
      const std::string good = repeat(c.unit, units);
      EXPECT_NO_THROW(decode(good, c.encoding)) << c.encoding << " x" << units;
      const DecodeFailure f = failure_of(good + c.bad + c.after, c.encoding);
      EXPECT_EQ(f.offset(), good.size()) << c.encoding << " x" << units;
      EXPECT_EQ(f.encoding(), c.encoding);
    }
  }
}

TEST(Decode, LongTextComesOutWhole) {
  const std::string text = repeat("\xE6\x9D\xB1\xE4\xBA\xAC,\xEF\xBD\xB6 1\n", 50000);  // 東京,ｶ 1
  EXPECT_EQ(decode(repeat("\x93\x8C\x8B\x9E,\xB6 1\n", 50000), "cp932"), text);
  EXPECT_EQ(decode(repeat("\xC5\xEC\xB5\xFE,\x8E\xB6 1\n", 50000), "euc-jp"), text);
}

// ISO-2022-JP is decoded block by block: characters
// and escapes cut by a block edge must come out whole.
TEST(Decode, Iso2022JpAcrossScanBlocks) {
  const std::string unit = "\x1B$B" + repeat("\x30\x21", 1000) + "\x1B(Bxy";  // 2008 bytes
  const std::string text = repeat(repeat("\xE4\xBA\x9C", 1000) + "xy", 40);
  for (std::size_t shift : {0u, 1u, 1277u, 1278u, 1279u, 1280u, 1281u}) {
    EXPECT_EQ(decode(std::string(shift, 'a') + repeat(unit, 40), "iso-2022-jp"), std::string(shift, 'a') + text)
        << shift;
  }
}

TEST(Decode, WindowsSingleBytesOfCp932AtChunkEdges) {
  const std::string tail =
      "\x80\xA0\xFD\xFE\xFF"
      "b";
  const std::string expected_tail =
      "\xC2\x80\xEF\xA3\xB0\xEF\xA3\xB1\xEF\xA3\xB2\xEF\xA3\xB3"
      "b";
  for (std::size_t lead : {0u, 1u, 32767u, 32768u, 32769u}) {
    EXPECT_EQ(decode(std::string(lead, 'a') + tail, "cp932"), std::string(lead, 'a') + expected_tail) << lead;
  }
}

TEST(Decode, ByteOrderMarkChoosesOrderForEachInputAlone) {
  // A big-endian input with its mark must not make the next, unmarked input
  // big-endian too.
  EXPECT_EQ(decode(std::string("\xFE\xFF\x30\x42", 4), "utf-16"), "\xE3\x81\x82");
  EXPECT_EQ(decode(std::string("\x42\x30", 2), "utf-16"), "\xE3\x81\x82");
  EXPECT_EQ(decode(std::string("\x00\x00\xFE\xFF\x00\x00\x30\x42", 8), "utf-32"), "\xE3\x81\x82");
  EXPECT_EQ(decode(std::string("\x42\x30\x00\x00", 4), "utf-32"), "\xE3\x81\x82");
  // The fixed orders consume no mark, and a failure counts the mark's bytes.
  EXPECT_EQ(decode(std::string("\xFF\xFE\x41\x00", 4), "utf-16le"),
            "\xEF\xBB\xBF"
            "A");
  EXPECT_EQ(failure_of(std::string("\xFF\xFE\x41\x00\x00\xDC", 6), "utf-16").offset(), 4u);
  EXPECT_EQ(failure_of("\xFF\xFE\x41", "utf-16").offset(), 2u);
}

TEST(Decode, Iso2022JpAcceptsOnlyItsFourDesignations) {
  EXPECT_EQ(decode("\x1B$B\x30\x21\x1B(Ba\x1B$@\x30\x21\x1B(J\\~", "iso-2022-jp"),
            "\xE4\xBA\x9C"
            "a\xE4\xBA\x9C\xC2\xA5\xE2\x80\xBE");
  // The shift state holds across line ends and lasts to the end.
  EXPECT_EQ(decode("\x1B$B\x30\x21\n\x30\x21", "iso-2022-jp"), "\xE4\xBA\x9C\n\xE4\xBA\x9C");
  for (const char* escape : {"\x1B$(B", "\x1B(I", "\x1B$A", "\x1B)B", "\x1B.A", "\x1B\x1B", "\x1B"}) {
    EXPECT_EQ(failure_of(std::string("ab") + escape + "\x30\x21", "iso-2022-jp").offset(), 2u) << escape + 1;
  }
  // A lone byte of a two-byte character fails where it stands, even when a
  // valid escape follows.
  EXPECT_EQ(failure_of("\x1B$B\x30\x21\x30\x1B(B", "iso-2022-jp").offset(), 5u);
}

TEST(Decode, RejectsNamesItDoesNotKnow) {
  for (const char* name : {"UTF-8", "utf8", "latin-1", "utf-7", "", "shift-jis"}) {
    EXPECT_THROW(decode("abc", name), InvalidArgument) << name;
  }
}

// The refusal quotes the name as given, so a caller's typo shows.
TEST(Decode, RefusalOfANameQuotesIt) {
  EXPECT_THROW_MESSAGE(decode("abc", "latin-1"), InvalidArgument, "未対応の文字コードです: 'latin-1'");
  EXPECT_THROW_MESSAGE(decode("abc", ""), InvalidArgument, "未対応の文字コードです: ''");
  EXPECT_THROW_MESSAGE(validate_in_place("abc", "cp932"), InvalidArgument,
                       "UTF-8 以外の文字コードはそのままでは使えません: 'cp932'");
}

TEST(InPlace, OnlyTheUtf8NamesDecodeInPlace) {
  EXPECT_TRUE(decodes_in_place("utf-8"));
  EXPECT_TRUE(decodes_in_place("utf-8-sig"));
  for (const char* name : {"utf-16", "cp932", "UTF-8", ""}) EXPECT_FALSE(decodes_in_place(name)) << name;
  EXPECT_THROW(validate_in_place("abc", "cp932"), InvalidArgument);
}

TEST(InPlace, SkipsOnlyTheMarkOfUtf8Sig) {
  const std::string marked =
      "\xEF\xBB\xBF"
      "a,b\n";
  EXPECT_EQ(validate_in_place(marked, "utf-8-sig"), 3u);
  EXPECT_EQ(validate_in_place("a,b\n", "utf-8-sig"), 0u);
  EXPECT_EQ(validate_in_place(marked, "utf-8"), 0u);
  EXPECT_EQ(decode(marked, "utf-8-sig"), "a,b\n");
  EXPECT_EQ(decode(marked, "utf-8"), marked);  // the mark stays as U+FEFF
  EXPECT_EQ(decode("\xEF\xBB\xBF\xEF\xBB\xBF", "utf-8-sig"), "\xEF\xBB\xBF");
  try {
    validate_in_place(
        "\xEF\xBB\xBF"
        "ab\xFF",
        "utf-8-sig");
    ADD_FAILURE() << "no failure";
  } catch (const DecodeFailure& f) {
    EXPECT_EQ(f.offset(), 5u);  // counted from the start of the input
    EXPECT_EQ(f.encoding(), "utf-8-sig");
  }
}

}  // namespace
}  // namespace sorvane
