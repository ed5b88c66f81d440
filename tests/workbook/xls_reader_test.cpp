// .xls files written by xlwt (see data/README.md).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/errors.h"
#include "files/data_io.h"
#include "files/loading_internal.h"
#include "support/throws.h"
#include "table/workbook/readers.h"
#include "table/workbook/workbook_reader.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

using test::Cells;
using test::cells_of;
using test::kinds;
using test::Labels;
using test::labels_of;
using test::NA;

std::filesystem::path fixture(const char* name) { return std::filesystem::path(SORVANE_TEST_DATA) / name; }

// A column's number format for cells of `kind`: its code, "#" and a
// built-in id, or "none".
std::string shown(const Table& t, std::size_t column, CellKind kind) {
  const NumberFormat* f = t.number_format(column, kind);
  return f == nullptr ? "none" : f->code.empty() ? "#" + std::to_string(f->builtin_id) : f->code;
}

TEST(XlsReader, TypedCellsOfTheFirstSheet) {
  const Table t = read_workbook(fixture("typed.xls"));
  EXPECT_EQ(t.sheet_name(), "データ");
  EXPECT_EQ(labels_of(t), (Labels{"名前", "整数", "小数", "日付", "日時", "時刻", "真偽"}));
  EXPECT_EQ(cells_of(t), (Cells{{"りんご", "3", "1.5", "2024-01-05", "2024-01-05 13:45:30", "09:30:00", "TRUE"},
                                {NA, NA, NA, NA, NA, NA, NA},
                                {"みかん", "-7", "1e+20", "1999-12-31", "2000-02-29 00:00:01", "23:59:59", "FALSE"},
                                {NA, "123456789", "0.1", NA, NA, NA, NA}}));
  // Numbers are Floating whether the file keeps them as RK integers or not, as in .xlsx.
  EXPECT_EQ(kinds(t, 0), (std::vector<CellKind>{CellKind::Text, CellKind::Floating, CellKind::Floating, CellKind::Date,
                                                CellKind::DateTime, CellKind::TimeOfDay, CellKind::Boolean}));
}

TEST(XlsReader, TableStartingAtC4) {
  const Table t = read_workbook(fixture("offset.xls"));
  EXPECT_EQ(labels_of(t), (Labels{"a", "b", ""}));
  EXPECT_EQ(cells_of(t), (Cells{{"1", NA, "wide"}, {NA, NA, NA}, {NA, "2.5", NA}}));
}

TEST(XlsReader, Dates1904) {
  EXPECT_EQ(cells_of(read_workbook(fixture("dates_1904.xls"))), (Cells{{"2024-02-29"}, {"1904-01-02 06:00:00"}}));
}

// Records the other writers leave out, made by make_legacy_fixtures.py: the
// worksheet is the third sheet (after a chart and a macro sheet), its cells
// are out of order with one written twice, shared strings carry rich text and
// phonetic runs and run on into a CONTINUE record, formulas keep their
// results (a text continued past its STRING record), and a chart sits inside
// the sheet.
TEST(XlsReader, HandMadeBiff8Records) {
  const Table t = read_workbook(fixture("records.xls"));
  EXPECT_EQ(labels_of(t), (Labels{"名前", "値", "日付", "式"}));
  EXPECT_EQ(cells_of(t),
            (Cells{{"rich", "2024-03-05", "2024-03-05 12:00:00", "計算計算計算計算計算計算計算計算計算計算"},
                   {"7", "0.25", "2024-03-05", "TRUE"},
                   {"ﾌﾘｶﾞﾅ付き", "#DIV/0!", "18:00:00", "#N/A"},
                   {"値", "FALSE", "36:00:00", "2.25"},
                   {"末尾", NA, NA, NA}}));
  EXPECT_EQ(kinds(t, 1),
            (std::vector<CellKind>{CellKind::Floating, CellKind::Floating, CellKind::Date, CellKind::Boolean}));
  EXPECT_EQ(kinds(t, 2)[1], CellKind::Text);  // an error value is its text, as in .xlsx
  // Each column keeps the one number format its cells of a kind share: a
  // built-in id, or the code of a FORMAT record.
  const struct {
    std::size_t column;
    CellKind kind;
    const char* format;
  } formats[] = {
      {1, CellKind::Date, "#14"},     {1, CellKind::Floating, "#10"},   {2, CellKind::Date, "yyyy\"年\"m\"月\"d\"日\""},
      {2, CellKind::DateTime, "#22"}, {2, CellKind::TimeOfDay, "h:mm"}, {2, CellKind::Duration, "[h]:mm:ss"}};
  for (const auto& f : formats) EXPECT_EQ(shown(t, f.column, f.kind), f.format) << f.format;
}

TEST(XlsReader, CompoundFileVersion4) {
  // 4096-byte sectors; the stream still lives in the mini stream.
  EXPECT_EQ(cells_of(read_workbook(fixture("records_v4.xls"))), cells_of(read_workbook(fixture("records.xls"))));
}

TEST(XlsReader, Biff5InCodePage932) {
  const Table t = read_workbook(fixture("biff5_cp932.xls"));
  EXPECT_EQ(t.sheet_name(), "データ");  // a BIFF5 sheet name in code page 932
  EXPECT_EQ(labels_of(t), (Labels{"名前", "日付", "式"}));
  EXPECT_EQ(cells_of(t), (Cells{{"東京", "2024-03-05", "全角ｶﾅ"}, {"大阪", "06:00:00", "TRUE"}}));
}

TEST(XlsReader, WrittenByLibreOffice) {
  const Table t = read_workbook(fixture("libreoffice.xls"));
  EXPECT_EQ(labels_of(t), (Labels{"名前", "数", "日付", "日時", "時刻", "真偽", "式"}));
  // LibreOffice keeps a boolean it was given as a number in a TRUE/FALSE
  // format; a formula's boolean result stays a boolean.
  EXPECT_EQ(cells_of(t), (Cells{{"東京", "1234.5", "2024-03-05", "2024-03-05 13:45:00", "09:30:15", "1", "東京都"},
                                {"大阪", "-3", "1999-12-31", "2000-02-29 00:00:00", "23:59:59", "0", "#DIV/0!"},
                                {"ｶﾀｶﾅ①", "2469", NA, NA, NA, "TRUE", "#N/A"}}));
}

// LibreOffice's .xls (data/copy/make_xls_fixture.py): each column keeps
// its number format through the values-only writer that saves a filtered .xls as .xlsx.
TEST(XlsReader, NumberFormatsReachTheSavedWorkbook) {
  const std::filesystem::path input = fixture("copy/formats.xls");
  const Table t = read_workbook(input);
  ASSERT_EQ(labels_of(t), (Labels{"日付", "支店", "金額", "単価", "時刻", "コード", "日時"}));
  const std::vector<std::uint8_t> tokyo = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  test::TempFolder dir;
  save_dataframe(t.select_rows(tokyo, true), dir / "kept.xlsx", "excel", input);
  const Table saved = read_workbook(dir / "kept.xlsx");
  EXPECT_EQ(cells_of(saved),
            (Cells{{"2024-01-01", "東京", "37000", "12.5", "09:00:00", "00000", "2024-02-01 08:30:00"},
                   {"2024-01-05", "東京", "185000", "16.5", "13:00:00", "00028", "2024-02-05 12:30:00"},
                   {"2024-01-09", "東京", "333000", "20.5", "09:00:00", "00056", "2024-02-09 16:30:00"}}));
  // LibreOffice writes a FORMAT record for each format it uses, built-in
  // ones included, so every column has a code.
  const struct {
    std::size_t column;
    CellKind kind;
    const char* format;
  } formats[] = {{0, CellKind::Date, "yyyy/mm/dd"}, {2, CellKind::Floating, "#,##0"},
                 {3, CellKind::Floating, "0.00"},   {4, CellKind::TimeOfDay, "h:mm"},
                 {5, CellKind::Text, "@"},          {6, CellKind::DateTime, "yyyy/mm/dd\\ hh:mm"}};
  for (const Table* table : {&t, &saved}) {
    for (const auto& f : formats) EXPECT_EQ(shown(*table, f.column, f.kind), f.format) << f.column;
    EXPECT_EQ(shown(*table, 1, CellKind::Text), "General");
  }
}

TEST(XlsReader, SharedStringsAcrossContinueRecords) {
  const Table t = read_workbook(fixture("long_sst.xls"));
  ASSERT_EQ(t.row_count(), 400u);
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const std::size_t n = r + 1;
    const std::string latin = "row " + std::to_string(n) + ", Latin text ";
    const std::string expected = n % 2 ? "行" + std::to_string(n) + "：東京都千代田区" : latin + latin;
    ASSERT_EQ(text_form(t.cell(1, r)), expected) << "row " << n;
    ASSERT_EQ(text_form(t.cell(0, r)), std::to_string(n));
  }
}

// Records other writers emit (data/make_odd_records.py): each reads whole,
// or the file is refused with its reason; no value is ever dropped unsaid.
TEST(XlsReader, OddRecordsReadWholeOrSayWhy) {
  const struct {
    const char* file;
    Cells rows;           // when it reads
    const char* failure;  // else the message
  } cases[] = {
      {"formula_0406.xls", {{"東京", "1"}, {"大阪", "2.5"}, {"福岡", "3"}}, nullptr},
      {"cut_format.xls", {{"2024-03-05"}}, nullptr},  // the cut date format still makes a date
      {"biff2_cells.xls",
       {},
       "セル B2 など 2 "
       "個のセルが、読めない種類のレコード（0x0002）で書かれています。値を落とさないよう読み込みを止めました。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.failure) {
      EXPECT_THROW_MESSAGE(read_workbook(fixture(c.file)), RuntimeFailure, ::testing::StartsWith(c.failure));
    } else {
      EXPECT_EQ(cells_of(read_workbook(fixture(c.file))), c.rows);
    }
  }
  EXPECT_EQ(kinds(read_workbook(fixture("cut_format.xls")), 0), (std::vector<CellKind>{CellKind::Date}));
}

// Damaged files, each a few bytes away from a valid one (data/README.md).
TEST(XlsReader, DamagedFilesFailWithTheirReason) {
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"biff5_label_overrun.xls", "セル A4 の文字列（300 バイト）がレコードの終わりを超えています"},
      {"entry_name_size.xls",
       "ファイルにブックのデータ（Workbook ストリーム）がありません（ディレクトリ項目 1 の名前の長さ（65535 "
       "バイト）が不正です）"},
      {"difat_self_loop.xls", "DIFAT のセクタの連鎖が循環しています（セクタ 10）"},
      {"fat_loop.xls", "ストリーム Workbook のセクタの連鎖が循環しています（セクタ 1）"},
      {"sector_past_end.xls", "ストリーム Workbook のセクタ番号 100000 がファイルの範囲外です"},
      {"stream_too_large.xls",
       "ストリーム Workbook の大きさ（2147483632 バイト）がファイルの大きさ（5632 バイト）を超えています"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW_MESSAGE(load_workbook(fixture("damaged") / c.file), RuntimeFailure,
                         std::string("Excelファイルの読み込みに失敗しました: ") + c.reason)
        << c.file;
  }
}

// A DIMENSION after the cells that announces 65536 rows and 256 columns is
// only a hint: the cells read as they are.
TEST(XlsReader, LyingDimensionIsOnlyAHint) {
  EXPECT_EQ(cells_of(read_workbook(fixture("damaged") / "dimension_after_cells.xls")),
            cells_of(read_workbook(fixture("typed.xls"))));
}

// Every damaged file, the inputs the fuzzers found included, either reads or
// fails with a message; none crashes (the sanitizer build checks memory).
TEST(XlsReader, EveryDamagedFileEndsCleanly) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixture("damaged"))) {
    ++files;
    try {
      read_workbook(entry.path());
    } catch (const RuntimeFailure& e) {
      EXPECT_GT(std::string(e.what()).size(), 0u) << entry.path();
    }
  }
  EXPECT_GE(files, 7u);
}

// Compound-file headers a few fields away from a valid one.
TEST(XlsReader, DamagedCompoundHeaderSaysWhat) {
  const auto header = [](unsigned version, unsigned sector_shift, unsigned mini_shift, unsigned fat_sectors) {
    std::string h(512, '\0');
    const std::string signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    h.replace(0, signature.size(), signature);
    const auto put = [&h](std::size_t at, std::uint32_t v, std::size_t bytes) {
      for (std::size_t i = 0; i < bytes; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(26, version, 2);
    put(30, sector_shift, 2);
    put(32, mini_shift, 2);
    put(44, fat_sectors, 4);
    put(68, 0xFFFFFFFE, 4);  // no DIFAT sectors
    return h;
  };
  const struct {
    const char* name;
    std::string file;
    const char* message;
  } cases[] = {
      {"cut inside the header", header(3, 9, 6, 0).substr(0, 100),
       "ファイルが途中で切れています（複合ファイルのヘッダー の途中でファイルが終わっています）"},
      {"no signature", std::string(512, 'x'), "旧形式（.xls）のブックではありません"},
      {"unknown version", header(5, 9, 6, 0), "複合ファイルのヘッダーが不正です（版 5、セクタの大きさ 2^9）"},
      {"unknown sector size", header(3, 10, 6, 0), "複合ファイルのヘッダーが不正です（版 3、セクタの大きさ 2^10）"},
      {"mini sector size", header(4, 12, 7, 0), "複合ファイルのヘッダーが不正です（ミニセクタの大きさ 2^7）"},
      {"more FAT sectors than the file holds", header(3, 9, 6, 2) + std::string(512, '\0'),
       "FAT のセクタ数（2）がファイルの大きさに合いません"},
      {"a header and nothing else", header(3, 9, 6, 0), "ディレクトリ のセクタ番号 0 がファイルの範囲外です"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW_MESSAGE(workbook::read_xls(c.file), RuntimeFailure, c.message) << c.name;
  }
}

TEST(XlsReader, DamagedCompoundFile) {
  test::TempFolder dir;
  std::string data = test::read_bytes(fixture("typed.xls"));
  for (std::size_t keep : {data.size() / 2, std::size_t{600}, std::size_t{8}}) {
    test::write_bytes(dir / "cut.xls", data.substr(0, keep));
    EXPECT_THROW(read_workbook(dir / "cut.xls"), RuntimeFailure) << keep;
  }
}

}  // namespace
}  // namespace sorvane
