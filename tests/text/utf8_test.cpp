// The UTF-8 validator checks 16 bytes at a time and finds the exact offset
// only after a block failed, so faults would show at block edges: every case
// here is tried at every alignment.

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sorvane {
namespace {

constexpr auto npos = std::string_view::npos;

// Characters of every length, including the edges of each length's range.
const std::vector<std::string> kCharacters = {
    "a",
    "\xC2\x80",
    "\xE3\x81\x82",
    "\xF0\x9F\x98\x80",
    ",",
    "\xDF\xBF",
    "\xEF\xBF\xBF",
    "\xF4\x8F\xBF\xBF",
    "\xE0\xA0\x80",
    "\xED\x9F\xBF",
    "\xEE\x80\x80",
    "\xF0\x90\x80\x80",
    "0",
    "\xE6\x9D\xB1",
    "\n",
};

// A text of the characters above, several times over, and the offset at
// which each character starts.
struct Text {
  std::string bytes;
  std::vector<std::size_t> starts;
};

Text mixed_text(const std::string& lead_in) {
  Text t{lead_in, {}};
  for (int round = 0; round < 4; ++round) {
    for (const std::string& c : kCharacters) {
      t.starts.push_back(t.bytes.size());
      t.bytes += c;
    }
  }
  return t;
}

TEST(FindInvalidUtf8, AcceptsValidText) {
  EXPECT_EQ(find_invalid_utf8(""), npos);
  EXPECT_EQ(find_invalid_utf8(std::string(1000, 'x')), npos);
  for (std::size_t lead = 0; lead < 20; ++lead)
    EXPECT_EQ(find_invalid_utf8(mixed_text(std::string(lead, 'x')).bytes), npos);
}

TEST(FindInvalidUtf8, FindsTextCutOffInsideACharacter) {
  for (const std::string& lead_in : {std::string(), std::string(33, 'x')}) {
    const Text t = mixed_text(lead_in);
    std::vector<std::size_t> boundaries = t.starts;
    boundaries.push_back(t.bytes.size());
    std::size_t open = npos;  // start of the character the cut falls in
    for (std::size_t length = 0, next = 0; length <= t.bytes.size(); ++length) {
      if (boundaries[next] == length) {
        open = npos;
        ++next;
      } else if (length > lead_in.size() && open == npos) {
        open = boundaries[next - 1];
      }
      EXPECT_EQ(find_invalid_utf8(std::string_view(t.bytes).substr(0, length)), open) << "length " << length;
    }
  }
}

TEST(FindInvalidUtf8, FindsEachKindOfInvalidSequenceAtEveryOffset) {
  const std::vector<std::string> invalid = {
      "\x80",              // continuation without a lead
      "\xBF\x80",          // two of them
      "\xC0\xAF",          // overlong '/'
      "\xC1\xBF",          // overlong
      "\xE0\x9F\xBF",      // overlong 3-byte form
      "\xF0\x8F\xBF\xBF",  // overlong 4-byte form
      "\xED\xA0\x80",      // high surrogate
      "\xED\xBF\xBF",      // low surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",  // lead beyond F4
      "\xFE",
      "\xFF",
      "\xC3"
      "a",  // lead, then no continuation
      "\xE3\x81"
      "a",  // three-byte form cut short
      "\xF0\x9F\x98"
      "\xE3\x81\x82",  // four-byte form cut short by a new lead
  };
  const Text t = mixed_text(std::string(21, 'x'));
  for (const std::string& bad : invalid) {
    for (std::size_t at : t.starts) {
      std::string bytes = t.bytes;
      bytes.insert(at, bad);
      EXPECT_EQ(find_invalid_utf8(bytes), at) << "sequence of " << bad.size() << " bytes at " << at;
    }
  }
}

// Cut at every length, valid text keeps the characters that end before the
// cut; bytes that no lead starts are no cut-off character and stay.
TEST(WholeUtf8Prefix, EndsBeforeACharacterCutOff) {
  const Text t = mixed_text("x");
  std::vector<std::size_t> boundaries = t.starts;
  boundaries.push_back(t.bytes.size());
  for (std::size_t length = 0, whole = 0; length <= t.bytes.size(); ++length) {
    if (std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end()) whole = length;
    EXPECT_EQ(whole_utf8_prefix(std::string_view(t.bytes).substr(0, length)), whole) << "length " << length;
  }
  const struct {
    std::string bytes;
    std::size_t whole;
  } cases[] = {
      {"\x80", 1},                  // a continuation byte alone
      {"a\x80\x80\x80", 4},         // three of them: no lead within reach
      {"\xE3\x80\x80\x80", 4},      // a lead with one continuation too many
      {"\xF0\x80\x80\x80\x80", 5},  // four continuation bytes
      {"a\xF8", 1},                 // no valid lead, still held back
      {"\xC3"
       "a",
       2},  // a broken lead is no longer at the end
  };
  for (const auto& c : cases) EXPECT_EQ(whole_utf8_prefix(c.bytes), c.whole) << c.bytes.size() << " bytes";
}

TEST(PutUtf8, EncodesEachLength) {
  char buffer[4];
  const struct {
    char32_t c;
    std::string utf8;
  } cases[] = {{0x24, "$"},
               {0x7F, "\x7F"},
               {0x80, "\xC2\x80"},
               {0x7FF, "\xDF\xBF"},
               {0x800, "\xE0\xA0\x80"},
               {0xFFFF, "\xEF\xBF\xBF"},
               {0x10000, "\xF0\x90\x80\x80"},
               {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    const char* end = put_utf8(buffer, c.c);
    const char* begin = buffer;
    EXPECT_EQ(std::string(begin, end), c.utf8) << std::hex << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace sorvane
