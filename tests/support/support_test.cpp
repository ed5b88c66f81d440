// The shared test pieces where they could fail silently: a throw check that
// passes when it should not, and names that do not survive the file system.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/bytes.h"
#include "support/table_text.h"
#include "support/temp_folder.h"
#include "support/throws.h"

namespace sorvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

void throws_nothing() {}
void throws_refusal() { throw std::invalid_argument("列が存在しません: 区分"); }
void throws_integer() { throw 42; }

TEST(ThrowMessage, PassesOnTheTypeOrADerivedOneWithTheText) {
  EXPECT_THROW_MESSAGE(throws_refusal(), std::invalid_argument, "列が存在しません: 区分");
  EXPECT_THROW_MESSAGE(throws_refusal(), std::logic_error, std::string("列が存在しません: 区分"));
  EXPECT_THROW_MESSAGE(throws_refusal(), std::exception, HasSubstr("存在しません"));
  ASSERT_THROW_MESSAGE(throws_refusal(), std::invalid_argument, StartsWith("列が"));
}

TEST(ThrowMessage, FailsAndShowsWhatHappenedInstead) {
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MESSAGE(throws_nothing(), std::invalid_argument, "x"), "throws nothing");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MESSAGE(throws_refusal(), std::runtime_error, "列が存在しません: 区分"),
                          "std::invalid_argument with the message\n  列が存在しません: 区分");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MESSAGE(throws_integer(), std::exception, "x"), "no std::exception");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MESSAGE(throws_refusal(), std::invalid_argument, "列が存在しません"),
                          "its message is\n  列が存在しません: 区分");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MESSAGE(throws_refusal(), std::invalid_argument, HasSubstr("行")),
                          "its message is\n  列が存在しません: 区分");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MESSAGE(throws_nothing(), std::invalid_argument, "x") << "case 7", "case 7");
  EXPECT_FATAL_FAILURE(ASSERT_THROW_MESSAGE(throws_nothing(), std::invalid_argument, "x"), "throws nothing");
}

TEST(TempFolder, KeepsUtf8NamesAndGoesWithItsContents) {
  std::filesystem::path kept;
  {
    TempFolder folder;
    kept = folder.path();
    const auto file = folder.write("売上_한국_€.csv", std::string("a\0\xFF", 3));
    EXPECT_EQ(read_bytes(folder / "売上_한국_€.csv"), std::string("a\0\xFF", 3));
    EXPECT_EQ(file, folder / "売上_한국_€.csv");
    std::filesystem::create_directory(folder / "inner");
    write_bytes(folder / "inner" / "x", "x");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"inner", "売上_한국_€.csv"}));
    TempFolder other;
    EXPECT_NE(other.path(), folder.path());
    const TempFolder inside(folder.path());
    EXPECT_EQ(inside.path().parent_path(), folder.path());
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(Bytes, HexBothWays) {
  EXPECT_EQ(from_hex("817fE3"), "\x81\x7F\xE3");
  EXPECT_EQ(to_hex("\x81\x7F\xE3"), "817FE3");
  EXPECT_EQ(from_hex(""), "");
  EXPECT_NONFATAL_FAILURE(from_hex("8G"), "not hexadecimal");
  EXPECT_NONFATAL_FAILURE(read_bytes("/no/such/folder/file"), "cannot read");
}

}  // namespace
}  // namespace sorvane::test
