// Loading text tables: separator order, encoding/separator trials, the
// failure message, and each encoding and separator on small fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "files/loading_internal.h"
#include "files/text_file_bytes.h"
#include "support/table_text.h"
#include "support/temp_folder.h"
#include "support/throws.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using test::Cells;
using test::cells_of;
using test::labels_of;
using test::NA;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

fs::path fixture(const std::string& name) { return fs::path(SORVANE_TEST_DATA) / "loading" / name; }

const std::vector<std::string> kStaffLabels{"社員番号", "氏名", "部署", "備考"};
// The staff table with 髙 and ① replaced, as every encoding can hold it.
const Cells kPlainStaff{{"000123", "山田　太郎", "営業部", "東京, 大阪"},
                        {"004560", "佐藤 花子", NA, "「至急」"},
                        {"0600000", "高橋 一郎", "総務部", "一確認済み"}};

TEST(LoadTextTable, EachEncodingAndSeparator) {
  const struct {
    const char* file;
    const char* encoding;
    char separator;
  } cases[] = {
      {"utf8_comma.csv", "utf-8-sig", ','},        {"utf8_bom_comma.csv", "utf-8-sig", ','},
      {"utf16le_bom_tab.txt", "utf-16", '\t'},     {"utf16be_bom_comma.csv", "utf-16", ','},
      {"iso2022jp_comma.csv", "iso-2022-jp", ','},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LoadResult r = load_text_table(fixture(c.file));
    EXPECT_EQ(r.file_type, "csv");
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.separator, c.separator);
    EXPECT_EQ(labels_of(r.table), kStaffLabels);  // no byte-order mark in the first label
    EXPECT_EQ(cells_of(r.table), kPlainStaff);
  }
}

TEST(LoadTextTable, EucJpByTheDetectorsName) {
  const LoadResult r = load_text_table(fixture("euc_jp_comma.csv"));
  EXPECT_EQ(r.encoding, "euc-jp");
  EXPECT_EQ(r.separator, ',');
  EXPECT_EQ(labels_of(r.table), kStaffLabels);
  ASSERT_EQ(r.table.row_count(), 60u);
  EXPECT_EQ(cells_of(r.table)[59], kPlainStaff[2]);
}

TEST(LoadTextTable, WindowsTabFileSkipsTheUtf8NamesAfterOneTryEach) {
  // More tabs than commas, and characters only Windows-31J has: both UTF-8
  // names fail to decode on the tab attempt, Shift_JIS (if the detector
  // names it) fails too, and Windows-31J with tab is taken.
  const LoadResult r = load_text_table(fixture("cp932_tab.tsv"));
  EXPECT_EQ(r.encoding, "cp932");
  EXPECT_EQ(r.separator, '\t');
  EXPECT_EQ(labels_of(r.table), kStaffLabels);
  EXPECT_EQ(cells_of(r.table), (Cells{{"000123", "山田　太郎", "営業部", "東京, 大阪"},
                                      {"004560", "佐藤 花子", NA, "「至急」"},
                                      {"0600000", "髙橋 一郎", "総務部", "①確認済み"}}));

  // The same file with a record of too many fields fails everywhere; the
  // pairs tried show that comma and semicolon never ran with a UTF-8 name.
  EXPECT_THROW_MESSAGE((void)load_text_table(fixture("cp932_tab_bad_record.tsv")), RuntimeFailure,
                       AllOf(StartsWith("5 行目の項目が見出しより多くなっています（見出し 4 項目、この行 5 項目）。\n\n"
                                        "CSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: "
                                        "[\"utf-8-sig / sep='\\\\t'\", \"utf-8 / sep='\\\\t'\", "),
                             HasSubstr("\"cp932 / sep='\\\\t'\", \"cp932 / sep=','\", \"cp932 / sep=';'\""),
                             Not(HasSubstr("utf-8 / sep=','"))));
}

TEST(LoadTextTable, SeparatorOrder) {
  const struct {
    const char* file;
    char separator;
    std::vector<std::string> labels;
    Cells cells;
  } cases[] = {
      // Decimal commas outnumber semicolons: comma is tried first, fails on
      // the rows, and semicolon follows.
      {"semicolon_decimal_comma.csv",
       ';',
       {"品名", "単価", "重さ"},
       {{"りんご", "1,234,5", "2,25"}, {"みかん", "0,5", "1,0"}, {"ぶどう", "12,5", "0,75"}}},
      // A comma parse that succeeds is taken, whatever its columns.
      {"semicolon_comma_accepted.csv", ',', {"商品;単価", "円"}, {{"りんご;1", "5"}, {"みかん;2", "25"}}},
      // Equal counts: comma before tab.
      {"tie_comma_tab.csv", ',', {"a", "b\tc"}, {{"1", "2\t3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LoadResult r = load_text_table(fixture(c.file));
    EXPECT_EQ(r.encoding, "utf-8-sig");
    EXPECT_EQ(r.separator, c.separator);
    EXPECT_EQ(labels_of(r.table), c.labels);
    EXPECT_EQ(cells_of(r.table), c.cells);
  }
}

TEST(LoadTextTable, RecordShapes) {
  LoadResult r = load_text_table(fixture("crlf_quoted_ragged.csv"));
  EXPECT_EQ(labels_of(r.table), (std::vector<std::string>{"番号", "住所", "メモ"}));
  EXPECT_EQ(cells_of(r.table), (Cells{{"1", "東京都\r\n千代田区", "\"重要\""}, {"2", NA, NA}, {"3", NA, NA}}));

  r = load_text_table(fixture("header_only.csv"));
  EXPECT_EQ(labels_of(r.table), (std::vector<std::string>{"社員番号", "氏名"}));
  EXPECT_EQ(r.table.row_count(), 0u);
}

TEST(LoadTextTable, ZeroByteFileIsAnEmptyTable) {
  const LoadResult r = load_text_table(fixture("empty.csv"));
  EXPECT_TRUE(r.table.empty());
  EXPECT_EQ(r.file_type, "csv");
}

TEST(LoadTextTable, FailureListsTwelvePairsAndMore) {
  EXPECT_THROW_MESSAGE(
      (void)load_text_table(fixture("control_bytes.txt")), RuntimeFailure,
      StartsWith("列の区切り（カンマ・タブ・セミコロン）がファイルの先頭に見つからないため、列に分けられません。\n\n"
                 "CSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: ["
                 "\"utf-8-sig / sep=','\", \"utf-8-sig / sep='\\\\t'\", \"utf-8-sig / sep=';'\", "
                 "\"utf-8 / sep=','\", \"utf-8 / sep='\\\\t'\", \"utf-8 / sep=';'\", "
                 "\"cp932 / sep=','\", \"cp932 / sep='\\\\t'\", \"cp932 / sep=';'\", "
                 "\"shift_jis / sep=','\", \"shift_jis / sep='\\\\t'\", \"shift_jis / sep=';'\"] ...\n"
                 "最後のエラー: "));
}

TEST(LoadTextTable, LinesWithoutASeparatorAreAOneColumnTableIfTheyAreText) {
  // No line holds a comma, tab or semicolon (in ISO-2022-JP, none outside
  // the JIS codes): one column, no separator reported.
  const struct {
    const char* file;
    const char* encoding;
    std::vector<std::string> labels;
    Cells cells;
  } cases[] = {
      {"one_column.txt", "utf-8-sig", {"名前"}, {{"山田"}, {"佐藤"}}},
      {"one_column_cp932.txt", "cp932", {"商品コード"}, {{"A-001"}, {"髙島屋①"}, {"A-001"}}},
      {"one_column_iso2022jp.txt", "iso-2022-jp", {"品名"}, {{"八百屋"}, {"三河屋"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LoadResult r = load_text_table(fixture(c.file));
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_FALSE(r.separator.has_value());
    EXPECT_EQ(labels_of(r.table), c.labels);
    EXPECT_EQ(cells_of(r.table), c.cells);
  }
}

TEST(LoadTextTable, SeparatorsAreCountedOutsideTheJisCodesOfIso2022Jp) {
  // 12 commas, and 13 bytes 0x3B inside ESC $ B runs: comma is the separator.
  const LoadResult r = load_text_table(fixture("iso2022jp_semicolon_bytes.csv"));
  EXPECT_EQ(r.encoding, "iso-2022-jp");
  EXPECT_EQ(r.separator, ',');
  EXPECT_EQ(labels_of(r.table), (std::vector<std::string>{"no", "text"}));
  ASSERT_EQ(r.table.row_count(), 11u);
  EXPECT_EQ(cells_of(r.table)[2], (std::vector<std::optional<std::string>>{"3", "山田市"}));
}

TEST(LoadTextTable, ASeparatorOnlyPastTheSampleIsNeverAccepted) {
  // No separator in the 50000-byte sample, then a comma: the one-column
  // reading fails on that line, and no other separator is taken instead.
  test::TempFolder dir;
  std::string late = "名前\n";
  while (late.size() <= 50000) late += "山田太郎\n";
  late += "佐藤,花子\n";
  EXPECT_THROW_MESSAGE((void)load_text_table(dir.write("late_comma.csv", late)), RuntimeFailure,
                       AllOf(HasSubstr("行目の項目が見出しより多くなっています（見出し 1 項目、この行 2 項目）。\n\n"),
                             HasSubstr("\n\nCSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: "
                                       "[\"utf-8-sig / sep=','\", \"utf-8-sig / sep='\\\\t'\", "
                                       "\"utf-8-sig / sep=';'\", \"utf-8 / sep=','\", ")));
}

TEST(LoadTextTable, ANulByteIsNamedWithItsLine) {
  EXPECT_THROW_MESSAGE((void)load_text_table(fixture("nul_byte.csv")), RuntimeFailure,
                       StartsWith("2 行目に NUL バイト（0x00）があります。"));
}

TEST(LoadTextTable, MissingFileFailsWithTheSystemsReason) {
  try {
    (void)load_text_table(fixture("no_such_file.csv"));
    FAIL() << "loaded";
  } catch (const RuntimeFailure&) {
    FAIL() << "wrapped";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
}

// Large enough to be checked in parallel parts, with the first byte that is
// not UTF-8 far into the last part.
std::string ascii_then_cp932(std::size_t ascii_bytes) {
  std::string text = "a,b\n";
  while (text.size() < ascii_bytes) text += "abc,123\n";
  return text + "\x8E\x52\x93\x63,1\n";  // 山田 in Windows-31J
}

TEST(LoadTextTable, LateNonUtf8ByteEndsTheUtf8Names) {
  test::TempFolder dir;
  const std::string text = ascii_then_cp932(std::size_t{9} << 20);
  const LoadResult r = load_text_table(dir.write("late_cp932.csv", text));
  EXPECT_TRUE(r.encoding == "cp932" || r.encoding == "shift_jis") << *r.encoding;
  EXPECT_EQ(r.separator, ',');
  ASSERT_GT(r.table.row_count(), 0u);
  EXPECT_EQ(r.table.cell(0, r.table.row_count() - 1).as_text(), "山田");
}

TEST(TextFileBytes, PartsReportTheFirstFaultAsOnePassDoes) {
  test::TempFolder dir;
  std::string text = ascii_then_cp932(std::size_t{9} << 20);
  const std::size_t first_bad = text.size() - 7;
  text += "\xFF\xFF\n";  // a second fault, later still
  const fs::path path = dir.write("faults.csv", text);
  for (const char* encoding : {"utf-8-sig", "utf-8"}) {
    TextFileBytes bytes(path);
    try {
      (void)bytes.validate(encoding);
      ADD_FAILURE() << encoding << " validated";
    } catch (const DecodeFailure& e) {
      EXPECT_EQ(e.offset(), first_bad) << encoding;
      EXPECT_EQ(e.encoding(), encoding);
    }
  }
  // In EUC-JP 0x8E must be followed by a half-width katakana byte, so the
  // same two bytes are the first fault there too.
  TextFileBytes bytes(path);
  try {
    (void)bytes.decode("euc-jp");
    ADD_FAILURE() << "decoded";
  } catch (const DecodeFailure& e) {
    EXPECT_EQ(e.offset(), first_bad);
  }
  // The bytes are read again for the next encoding after a failed decode.
  EXPECT_EQ(bytes.decode("cp932").substr(0, 4), "a,b\n");
}

TEST(LoadDataframe, ChoosesTheReaderByExtension) {
  const struct {
    const char* name;
    const char* extension;
  } names[] = {{"DATA.XLSX", ".xlsx"}, {"a.Xlsm", ".xlsm"}, {"old.xls", ".xls"}, {"data.xlsx.csv", ".csv"},
               {".xlsx", ""},          {"book.", ""},       {"noext", ""},       {"x.TSV", ".tsv"}};
  for (const auto& n : names) EXPECT_EQ(file_extension(n.name), n.extension) << n.name;

  test::TempFolder dir;
  TableBuilder b(1);
  b.set_column_labels({std::string("列")});
  b.column(0).append_text("値");
  save_dataframe(std::move(b).build(), dir.path() / "book.xlsx", "excel");
  fs::rename(dir.path() / "book.xlsx", dir.path() / "DATA.XLSX");
  auto [book, book_kind] = load_dataframe(dir.path() / "DATA.XLSX");
  EXPECT_EQ(book_kind, "excel");
  EXPECT_EQ(labels_of(book), std::vector<std::string>{"列"});

  for (const char* name : {"data.xlsx.csv", ".xlsx", "plain.txt"}) {
    auto [table, kind] = load_dataframe(dir.write(name, "a,b\n1,2\n"));
    EXPECT_EQ(kind, "csv") << name;
    EXPECT_EQ(cells_of(table), (Cells{{"1", "2"}})) << name;
  }
}

TEST(LoadDataframe, DeletedFiles) {
  test::TempFolder dir;
  EXPECT_THROW((void)load_dataframe(dir.path() / "gone.csv"), std::system_error);
  EXPECT_THROW_MESSAGE((void)load_dataframe(dir.path() / "gone.xlsx"), RuntimeFailure,
                       StartsWith("Excelファイルの読み込みに失敗しました: "));
}

}  // namespace
}  // namespace sorvane
