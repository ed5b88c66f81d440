// Files that do not read cleanly, through load_dataframe: each is either
// loaded as what it is, or refused with one plain reason that names its
// place. Fixtures are made here, each as small as its fault allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/errors.h"
#include "common/thousands.h"
#include "files/data_io.h"
#include "files/os_failure.h"
#include "support/table_text.h"
#include "support/temp_folder.h"
#include "support/throws.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

using test::labels_of;
// The cases below make their files in it.
using TempDir = test::TempFolder;

std::string utf16(const std::u16string& text, bool big_endian) {
  std::string out;
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// Fifty rows of a staff list in UTF-8: 番号,氏名,部署 then n,山田n,営業部.
std::string staff_utf8(int rows = 50) {
  std::string text = "番号,氏名,部署\n";
  for (int i = 1; i <= rows; ++i) text += std::to_string(i) + ",山田" + std::to_string(i) + ",営業部\n";
  return text;
}

// The same in Windows-31J (山田 8E 52 93 63, 営業部 89 63 8B C6 95 94), with
// ① (87 40, Windows-31J only) in row 1, so Shift_JIS fails before line 12.
std::string staff_cp932(int rows = 50) {
  std::string text = "\x94\xD4\x8D\x86,\x8E\x81\x96\xBC,\x95\x94\x8F\x90\n";
  for (int i = 1; i <= rows; ++i)
    text += std::to_string(i) + ",\x8E\x52\x93\x63" + (i == 1 ? "\x87\x40" : "") + ",\x89\x63\x8B\xC6\x95\x94\n";
  return text;
}

// Replaces the first occurrence of `from` after byte `after`.
std::string replaced(std::string text, std::size_t after, const std::string& from, const std::string& to) {
  text.replace(text.find(from, after), from.size(), to);
  return text;
}

std::size_t line_start(const std::string& text, int line) {
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  return at;
}

struct Expected {
  // Loads: the encoding, rows and labels (labels unchecked when empty).
  std::optional<std::string> encoding{};
  std::size_t rows = 0;
  std::vector<std::string> labels{};
  // Or fails: the message starts with this text.
  std::string failure{};
};

struct Case {
  const char* name;
  std::function<fs::path(const TempDir&)> make;
  Expected expected;
};

std::string wide_header_short_records() {
  std::string text;
  for (int c = 0; c < 1000; ++c) text += (c ? ",c" : "c") + std::to_string(c);
  text += '\n';
  for (int i = 0; i < 200000; ++i) text += "x\n";
  return text;  // about 400 kB
}

// A UTF-8 file larger than the encoding sample whose character 山 (3 bytes)
// starts two bytes before the sample's end; `cut` drops its last byte.
// Japanese rows before it give the file away as UTF-8.
std::string straddling_sample_end(bool cut) {
  std::string text = "地域,値\n";
  for (int i = 0; i < 1000; ++i) text += "東京," + std::to_string(i) + "\n";
  constexpr std::size_t kStart = 200000 - 2;
  while (text.size() + 4 + 2 <= kStart) text += "1,2\n";
  text += "3," + std::string(kStart - text.size() - 2, 'a');
  text += cut ? std::string("\xE5\xB1") : std::string("山");
  text += "\n";
  for (int i = 0; i < 20000; ++i) text += "4,5\n";
  return text;
}

std::size_t line_count_before(const std::string& text, std::size_t pos) {
  return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

TEST(ImperfectFiles, EachCaseLoadsAsWhatItIsOrSaysWhyNot) {
  const std::string broken_cp932 = [] {
    std::string t = staff_cp932();
    t.insert(line_start(t, 12) + 3, "\x81\x7F");  // a lead byte with no valid trail
    t.insert(line_start(t, 30) + 3, "\x82\x0A");  // a second broken run
    return t;
  }();
  const std::string trailing_commas = [] {
    std::string t = "番号,氏名,部署\n";
    for (int i = 1; i <= 50; ++i) t += std::to_string(i) + ",山田,営業部,\r\n";
    return t;
  }();
  const std::u16string japanese = u"番号,氏名,部署\n一,山田太郎,営業部\n二,佐藤花子,総務部\n";
  const std::u16string ascii = u"id,name,city\n1,Yamada,Tokyo\n2,Sato,Osaka\n";
  const std::vector<std::string> staff_labels{"番号", "氏名", "部署"};
  const std::string straddling = straddling_sample_end(false);
  const std::size_t straddle_line = line_count_before(straddling, 200000) + 1;

  const std::vector<Case> cases = {
      {"broken cp932",
       [&](const TempDir& d) { return d.write("broken_cp932.csv", broken_cp932); },
       {.failure = "12 行目に、文字コード cp932 では読めないバイトがあります（0x81 0x7F）。\n\n"
                   "CSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: "}},
      {"broken UTF-8 near the start",
       [](const TempDir& d) { return d.write("cut_utf8.csv", replaced(staff_utf8(), 0, "山田2", "\xE5\xB1田2")); },
       {.failure = "3 行目に、文字コード utf-8 では読めないバイトがあります（0xE5 0xB1）。\n\n"}},
      {"valid UTF-8 across the sample's end",
       [](const TempDir& d) { return d.write("straddle.csv", straddling_sample_end(false)); },
       {.encoding = "utf-8-sig", .rows = straddle_line - 1 + 20000, .labels = {"地域", "値"}}},
      {"broken UTF-8 at the sample's end",
       [](const TempDir& d) { return d.write("straddle_cut.csv", straddling_sample_end(true)); },
       {.failure = with_thousands(straddle_line) +
                   " 行目に、文字コード utf-8 では読めないバイトがあります（0xE5 0xB1）。\n\n"}},
      {"one long row",
       [](const TempDir& d) {
         return d.write("long_row.csv", replaced(staff_utf8(), 0, "山田3,営業部\n", "山田3,営業部,余分\n"));
       },
       {.failure = "4 行目の項目が見出しより多くなっています（見出し 3 項目、この行 4 項目）。\n\n"}},
      {"trailing commas on every row",
       [&](const TempDir& d) { return d.write("trailing.csv", trailing_commas); },
       {.encoding = "utf-8-sig", .rows = 50, .labels = staff_labels}},
      {"short records under a wide header",
       [](const TempDir& d) { return d.write("wide.csv", wide_header_short_records()); },
       {.failure = "見出し（1,000 列）より項目の少ない行が多く、"}},
      {"PNG",
       [](const TempDir& d) { return d.write("picture.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)); },
       {.failure = "このファイルは PNG 画像です。CSV / Excel ファイルを選んでください。"}},
      {"zip that is no workbook",
       [](const TempDir& d) { return d.write("archive.csv", std::string("PK\x03\x04\x14\0\0\0\0\0notes.txt", 19)); },
       {.failure = "このファイルは ZIP 圧縮ファイルです。CSV / Excel ファイルを選んでください。"}},
      {"PNG named as a workbook",
       [](const TempDir& d) { return d.write("picture.xlsx", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)); },
       {.failure = "Excelファイルの読み込みに失敗しました: このファイルは PNG 画像です。"}},
      {"UTF-16LE without BOM, Japanese only",
       [&](const TempDir& d) { return d.write("ja_le.csv", utf16(japanese, false)); },
       {.encoding = "utf-16", .rows = 2, .labels = staff_labels}},
      {"UTF-16BE without BOM, Japanese only",
       [&](const TempDir& d) { return d.write("ja_be.csv", utf16(japanese, true)); },
       {.encoding = "utf-16be", .rows = 2, .labels = staff_labels}},
      {"UTF-16LE without BOM, ASCII only",
       [&](const TempDir& d) { return d.write("ascii_le.csv", utf16(ascii, false)); },
       {.encoding = "utf-16", .rows = 2, .labels = {"id", "name", "city"}}},
      {"UTF-16BE without BOM, ASCII only",
       [&](const TempDir& d) { return d.write("ascii_be.csv", utf16(ascii, true)); },
       {.encoding = "utf-16be", .rows = 2, .labels = {"id", "name", "city"}}},
      {"zero bytes", [](const TempDir& d) { return d.write("empty.csv", ""); }, {.rows = 0}},
      {"byte-order mark and line breaks only",
       [](const TempDir& d) { return d.write("blank.csv", "\xEF\xBB\xBF\r\n\r\n"); },
       {.rows = 0}},
      {"UTF-16 byte-order mark and a line break only",
       [](const TempDir& d) { return d.write("blank16.csv", std::string("\xFF\xFE\r\0\n\0", 6)); },
       {.rows = 0}},
      {"UTF-16LE without BOM, a lone surrogate on line 3",
       [&](const TempDir& d) {
         std::string bytes = utf16(japanese, false);
         bytes.insert(utf16(u"番号,氏名,部署\n一,山田太郎,営業部\n二,", false).size(), std::string("\x00\xD8", 2));
         return d.write("surrogate.csv", bytes);
       },
       {.failure = "3 行目に、文字コード utf-16 では読めないバイトがあります（0x00 0xD8）。\n\n"}},
      {"header alone",
       [](const TempDir& d) { return d.write("header.csv", "番号,氏名\n"); },
       {.encoding = "utf-8-sig", .rows = 0, .labels = {"番号", "氏名"}}},
      {"no separator: one column",
       [](const TempDir& d) { return d.write("names.txt", "氏名\n山田\n佐藤\n"); },
       {.encoding = "utf-8-sig", .rows = 2, .labels = {"氏名"}}},
      {"no separator and control bytes: no text",
       [](const TempDir& d) { return d.write("names.txt", "氏名\n山田\x01\n佐藤\n"); },
       {.failure = "列の区切り（カンマ・タブ・セミコロン）がファイルの先頭に見つからないため、列に分けられません。"}},
      {"a NUL byte in a cell",
       [](const TempDir& d) { return d.write("nul_byte.csv", std::string("a,b,c\n\0,2,3\n", 13)); },
       {.failure = "2 行目に NUL バイト（0x00）があります。"}},
      {"missing file",
       [](const TempDir& d) { return d.path() / "gone.csv"; },
       {.failure = "ファイルが見つかりません: "}},
      {"a folder",
       [](const TempDir& d) {
         fs::create_directory(d.path() / "folder.csv");
         return d.path() / "folder.csv";
       },
       {.failure = "フォルダーです（ファイルを指定してください）: "}},
#ifndef _WIN32
      {"FIFO with no writer",
       [](const TempDir& d) {
         ::mkfifo((d.path() / "pipe.csv").c_str(), 0600);
         return d.path() / "pipe.csv";
       },
       {.failure = "「"}},
      {"link loop",
       [](const TempDir& d) {
         fs::create_symlink(d.path() / "b.csv", d.path() / "a.csv");
         fs::create_symlink(d.path() / "a.csv", d.path() / "b.csv");
         return d.path() / "a.csv";
       },
       {.failure = "シンボリックリンクが循環しています: "}},
#endif
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = c.make(dir);
    if (!c.expected.failure.empty()) {
      EXPECT_THROW_MESSAGE((void)load_table_file(path), std::exception, ::testing::StartsWith(c.expected.failure));
      continue;
    }
    try {
      const LoadResult r = load_table_file(path);
      const auto [table, kind] = load_dataframe(path);
      EXPECT_EQ(r.encoding, c.expected.encoding);
      EXPECT_EQ(table.row_count(), c.expected.rows);
      EXPECT_EQ(kind, "csv");
      if (!c.expected.labels.empty()) {
        EXPECT_EQ(labels_of(table), c.expected.labels);
      }
      EXPECT_EQ(r.replaced, 0u);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not loaded: " << e.what();
    }
  }
}

TEST(ImperfectFiles, NonRegularFilesAreNamedAndTheSystemsCauseIsKept) {
#ifndef _WIN32
  TempDir dir;
  ::mkfifo((dir.path() / "pipe.csv").c_str(), 0600);
  EXPECT_THROW_MESSAGE((void)load_dataframe(dir.path() / "pipe.csv"), RuntimeFailure,
                       ::testing::HasSubstr("は通常のファイルではありません（名前付きパイプ）。"));
  EXPECT_THROW_MESSAGE(
      (void)load_dataframe("/dev/null"), RuntimeFailure,
      "「/dev/null」は通常のファイルではありません（デバイス）。CSV / Excel ファイルを選んでください。");
#endif
  // The code survives the Japanese text, for callers that tell causes apart.
  try {
    (void)load_dataframe(fs::path(SORVANE_TEST_DATA) / "no_such_file.csv");
    ADD_FAILURE() << "loaded";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
  // Causes without a Japanese sentence keep the system's text.
  const std::string other = os_failure(std::make_error_code(std::errc::invalid_seek), "x.csv").what();
  EXPECT_EQ(other,
            "ファイルを扱えませんでした（" + std::make_error_code(std::errc::invalid_seek).message() + "）: x.csv");
}

TEST(ImperfectFiles, UndecodableBytesOpenOnRequestWithReplacementCharacters) {
  TempDir dir;
  std::string text = staff_cp932();
  text.insert(line_start(text, 12) + 3, "\x81\x7F");
  text.insert(line_start(text, 30) + 7, "\x82");  // a lead byte before the separator
  const fs::path path = dir.write("broken.csv", text);
  try {
    (void)load_table_file(path);
    ADD_FAILURE() << "loaded";
  } catch (const UndecodableBytesFailure& e) {
    EXPECT_EQ(e.encoding(), "cp932");
    EXPECT_EQ(e.places(), 2u);
    EXPECT_EQ(e.first_line(), 12u);
  }
  const LoadResult r = load_table_file(path, {.replace_invalid = true});
  EXPECT_EQ(r.encoding, "cp932");
  EXPECT_EQ(r.replaced, 2u);
  EXPECT_EQ(r.first_replaced_line, 12u);
  ASSERT_EQ(r.table.row_count(), 50u);
  EXPECT_EQ(r.table.cell(1, 10).as_text(), "\xEF\xBF\xBD\x7F山田");  // 0x7F is a character of its own
  EXPECT_EQ(r.table.cell(1, 28).as_text(), "山田\xEF\xBF\xBD");
  EXPECT_EQ(r.table.cell(1, 27).as_text(), "山田");

  // A cut-off UTF-8 character: its remaining bytes are one place, and no
  // legacy encoding reads the file as garbage meanwhile.
  const fs::path cut = dir.write("cut.csv", replaced(staff_utf8(), 0, "山田7,", "\xE5\xB1田7,"));
  try {
    (void)load_table_file(cut);
    ADD_FAILURE() << "loaded";
  } catch (const UndecodableBytesFailure& e) {
    EXPECT_EQ(e.encoding(), "utf-8-sig");
    EXPECT_EQ(e.places(), 1u);
    EXPECT_EQ(e.first_line(), 8u);
  }
  const LoadResult fixed = load_table_file(cut, {.replace_invalid = true});
  EXPECT_EQ(fixed.table.cell(1, 6).as_text(), "\xEF\xBF\xBD田7");
  EXPECT_EQ(fixed.table.row_count(), 50u);

  // A file that fails on its shape, not its bytes, is not offered: with or
  // without replacement, it fails with its shape's reason.
  const fs::path long_row = dir.write("long.csv", replaced(staff_utf8(), 0, "山田3,営業部\n", "山田3,営業部,余分\n"));
  for (const bool replace : {false, true}) {
    EXPECT_THROW_MESSAGE(
        (void)load_table_file(long_row, {.replace_invalid = replace}), RuntimeFailure,
        ::testing::StartsWith("4 行目の項目が見出しより多くなっています（見出し 3 項目、この行 4 項目）。"))
        << (replace ? "with" : "without") << " replacement";
  }
}

}  // namespace
}  // namespace sorvane
