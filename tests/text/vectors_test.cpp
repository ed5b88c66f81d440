// The decoders against reference vectors written by make_vectors.py (see its
// header for the file format): every one- and two-byte sequence of the
// Japanese encodings, all EUC-JP three-byte sequences, every three-byte
// ISO-2022-JP escape, UTF edge cases and a sample text in every encoding.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors.h"
#include "support/bytes.h"
#include "text/decode.h"

namespace sorvane {
namespace {

struct Expected {
  bool ok = false;
  std::u32string text;     // when ok
  std::size_t offset = 0;  // when not
};

using test::from_hex;
using test::to_hex;

std::string read_file(const std::string& name) {
  return test::read_bytes(std::filesystem::path(SORVANE_TEST_DATA) / name);
}

Expected parse_result(const std::string& text) {
  Expected e;
  if (text[0] == '!') {
    e.offset = std::stoul(text.substr(1));
    return e;
  }
  e.ok = true;
  std::istringstream points(text.substr(1));
  for (std::string p; std::getline(points, p, '.');) e.text += static_cast<char32_t>(std::stoul(p, nullptr, 16));
  return e;
}

// Kept apart from the code under test on purpose.
std::string utf8_of(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// Decodes one input and describes any difference from the expectation.
std::string mismatch(const std::string& encoding, const std::string& input, const Expected& expected) {
  std::string got;
  try {
    const std::string text = decode(input, encoding);
    if (expected.ok && text == utf8_of(expected.text)) return {};
    got = "text " + to_hex(text);
  } catch (const DecodeFailure& failure) {
    if (!expected.ok && failure.offset() == expected.offset && failure.encoding() == encoding) return {};
    got = "failure at " + std::to_string(failure.offset());
  }
  return encoding + " " + to_hex(input) + ": got " + got + ", expected " +
         (expected.ok ? "text " + to_hex(utf8_of(expected.text)) : "failure at " + std::to_string(expected.offset));
}

class Mismatches {
 public:
  void add(std::string m) {
    if (m.empty()) return;
    if (++count_ <= 20) shown_ += m + "\n";
  }
  void expect_none(std::size_t checked) const {
    EXPECT_GT(checked, 0u);
    EXPECT_EQ(count_, 0u) << "of " << checked << " inputs; first ones:\n" << shown_;
  }

 private:
  std::size_t count_ = 0;
  std::string shown_;
};

Expected derived(const Expected& x, const Expected& y) {
  if (!x.ok) return x;
  if (!y.ok) return Expected{false, {}, y.offset + 1};
  return Expected{true, x.text + y.text, 0};
}

class LegacyVectors : public testing::TestWithParam<const char*> {};

TEST_P(LegacyVectors, MatchReference) {
  const std::string encoding = GetParam();
  std::map<std::string, Expected> listed;
  std::vector<std::string> prefixes;
  std::istringstream lines(read_file("legacy." + encoding + ".txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    if (line.starts_with("pairs ")) {
      const std::string prefix = line.substr(space + 1);
      prefixes.push_back(prefix == "-" ? "" : from_hex(prefix));  // "-": no prefix
    } else {
      listed[from_hex(line.substr(0, space))] = parse_result(line.substr(space + 1));
    }
  }
  Mismatches mismatches;
  std::size_t checked = 0;
  for (const auto& [input, expected] : listed) {
    mismatches.add(mismatch(encoding, input, expected));
    ++checked;
  }
  for (const std::string& prefix : prefixes) {
    std::string input = prefix + "xy";
    for (int x = 0; x < 256; ++x) {
      const Expected& single_x = listed.at(prefix + static_cast<char>(x));
      for (int y = 0; y < 256; ++y) {
        input[prefix.size()] = static_cast<char>(x);
        input[prefix.size() + 1] = static_cast<char>(y);
        if (listed.contains(input)) continue;
        mismatches.add(mismatch(encoding, input, derived(single_x, listed.at(prefix + static_cast<char>(y)))));
        ++checked;
      }
    }
  }
  mismatches.expect_none(checked);
}

std::string test_name(const testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Japanese, LegacyVectors, testing::Values("cp932", "shift_jis", "euc-jp", "iso-2022-jp"),
                         test_name);

TEST(UtfVectors, MatchReference) {
  Mismatches mismatches;
  std::size_t checked = 0;
  std::istringstream lines(read_file("utf.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string encoding, hex, result;
    fields >> encoding >> hex >> result;
    if (hex.starts_with('=') || hex.starts_with('!')) {  // empty input
      result = hex;
      hex.clear();
    }
    mismatches.add(mismatch(encoding, from_hex(hex), parse_result(result)));
    ++checked;
  }
  mismatches.expect_none(checked);
}

// A few lines of realistic text in each encoding, decoded whole: shift
// states, mixed widths and line ends in one input.
TEST(SampleText, DecodesInEveryEncoding) {
  for (const char* encoding : {"utf-8-sig", "utf-8", "utf-16", "utf-16le", "utf-16be", "utf-32", "cp932", "shift_jis",
                               "euc-jp", "iso-2022-jp"}) {
    const std::string name = std::string("sample.") + encoding;
    const std::string expected = read_file(name + ".expected");
    EXPECT_GT(expected.size(), 150u) << encoding;
    EXPECT_EQ(decode(read_file(name + ".bin"), encoding), expected) << encoding;
  }
}

}  // namespace
}  // namespace sorvane
