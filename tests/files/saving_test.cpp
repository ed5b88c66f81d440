// save_dataframe and its helpers: filters, default names, the kind of file
// written for each file kind and name, and the refusals.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/errors.h"
#include "common/utf8_path.h"
#include "files/data_io.h"
#include "saving_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "support/throws.h"
#include "table/csv/csv_reader.h"

namespace sorvane {
namespace {

using test::read_bytes;
using test::TempFolder;
using test::text_table;
using test::write_bytes;
using test::zip_member;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const std::string kMacroWorkbookType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";

Table sample() { return text_table({"地域", "値"}, {{"東京", "1,5"}, {"大阪", std::nullopt}}); }

TEST(SaveFiletypes, ByKindIgnoringCase) {
  const std::vector<FileFilter> all_files = {{"すべてのファイル", "*.*"}};
  const std::vector<FileFilter> csv = {{"CSV/TSV/TXT", "*.csv *.tsv *.txt"},
                                       {"CSV", "*.csv"},
                                       {"TSV", "*.tsv"},
                                       {"TXT", "*.txt"},
                                       {"すべてのファイル", "*.*"}};
  const std::vector<FileFilter> excel = {
      {"Excel", "*.xlsx"}, {"Excel (xlsm)", "*.xlsm"}, {"すべてのファイル", "*.*"}};  // no .xls: never written
  EXPECT_EQ(SAVE_FILETYPES_CSV, csv);
  EXPECT_EQ(SAVE_FILETYPES_EXCEL, excel);
  EXPECT_EQ(get_save_filetypes("csv"), csv);
  EXPECT_EQ(get_save_filetypes("CSV"), csv);
  EXPECT_EQ(get_save_filetypes("excel"), excel);
  EXPECT_EQ(get_save_filetypes("Excel"), excel);
  EXPECT_EQ(get_save_filetypes(std::nullopt), all_files);
  EXPECT_EQ(get_save_filetypes(""), all_files);
  EXPECT_EQ(get_save_filetypes("xlsx"), all_files);
}

TEST(DefaultFilteredName, StemTagExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data/売上.csv", "売上_filtered.csv"},
      {"report.final.xlsx", "report.final_filtered.xlsx"},
      {"data", "data_filtered"},
      {"DATA.XLSX", "DATA_filtered.XLSX"},  // the input's own spelling
      {".xlsx", ".xlsx_filtered"},          // a leading dot starts no extension
      {"dir/.hidden.csv", ".hidden_filtered.csv"},
      {"name.", "name._filtered"},  // nor does a trailing one
      {"archive.tar.gz", "archive.tar_filtered.gz"},
      {"a.b/plain", "plain_filtered"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(make_default_filtered_name(path_from_utf8(input)), expected) << input;
  EXPECT_EQ(make_default_filtered_name("list.tsv", "_残す"), "list_残す.tsv");
}

TEST(DefaultOutputPath, BesideTheInputWithAWritableWorkbookExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data/売上.csv", "/data/売上_filtered.csv"},
      {"/data/old.xls", "/data/old_filtered.xlsx"},  // the writer makes no .xls
      {"/data/OLD.XLS", "/data/OLD_filtered.XLSX"},
      {"book.xlsm", "book_filtered.xlsm"},
      {"plain", "plain_filtered"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(default_output_path(path_from_utf8(input)), path_from_utf8(expected)) << input;
}

TEST(SaveDataframe, TextTablesAreCommaSeparatedUtf8WithBomWhateverTheName) {
  TempFolder dir;
  const std::string expected = kBom + "地域,値\r\n東京,\"1,5\"\r\n大阪,\r\n";
  for (const char* name : {"out.csv", "list_filtered.tsv", "notes.txt", "looks_like.xlsx", "no_extension"}) {
    save_dataframe(sample(), dir / name, "csv");
    EXPECT_EQ(read_bytes(dir / name), expected) << name;
  }
}

TEST(SaveDataframe, WorkbooksByName) {
  TempFolder dir;
  struct Case {
    const char* name;
    const std::string& type;
  } cases[] = {
      {"out.xlsx", kWorkbookType}, {"OUT.XLSX", kWorkbookType},        {"other.dat", kWorkbookType},
      {"plain", kWorkbookType},    {"macro.xlsm", kMacroWorkbookType}, {"MACRO.XLSM", kMacroWorkbookType},
  };
  for (const Case& c : cases) {
    save_dataframe(sample(), dir / c.name, "excel");
    const std::string types = zip_member(dir / c.name, "[Content_Types].xml");
    EXPECT_NE(types.find("PartName=\"/xl/workbook.xml\" ContentType=\"" + c.type + "\""), std::string::npos) << c.name;
  }
  // Any kind other than exactly "csv" is written as a workbook.
  save_dataframe(sample(), dir / "kind.xlsx", "CSV");
  EXPECT_EQ(read_bytes(dir / "kind.xlsx").substr(0, 2), "PK");
}

TEST(SaveDataframe, LegacyXlsIsRefusedWithGuidance) {
  TempFolder dir;
  for (const char* name : {"book_filtered.xls", "BOOK.XLS"}) {
    EXPECT_THROW_MESSAGE(
        save_dataframe(sample(), dir / name, "excel"), RuntimeFailure,
        "保存に失敗しました: 旧形式のExcelファイル（.xls）には書き出せません。.xlsx 形式なら保存できますので、"
        "ファイル名の拡張子を .xlsx にして保存してください。");
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST(SaveDataframe, ReplacesAnExistingFile) {
  TempFolder dir;
  write_bytes(dir / "out.csv", "an older and longer content than the table's");
  save_dataframe(sample(), dir / "out.csv", "csv");
  EXPECT_EQ(read_bytes(dir / "out.csv"), kBom + "地域,値\r\n東京,\"1,5\"\r\n大阪,\r\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.csv"});
}

TEST(SaveDataframe, AFailedSaveLeavesTheExistingTargetUntouched) {
  TempFolder dir;
  write_bytes(dir / "out.xlsx", "the user's earlier workbook");
  // The writer stops at the third row: the cell is longer than Excel allows.
  const Table t = text_table({"c"}, {{"a"}, {"b"}, {std::string(40'000, 'x')}, {"d"}});
  EXPECT_THROW_MESSAGE(save_dataframe(t, dir / "out.xlsx", "excel"), RuntimeFailure,
                       "保存に失敗しました: セルの文字数がExcelの上限（32,767 文字）を超えています: 列「c」の 4 行目");
  EXPECT_EQ(read_bytes(dir / "out.xlsx"), "the user's earlier workbook");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.xlsx"});
}

TEST(SaveDataframe, OperatingSystemFailuresNameTheTarget) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "folder.csv");
  write_bytes(dir / "folder.csv" / "inside.txt", "kept");
  EXPECT_THROW_MESSAGE(
      save_dataframe(sample(), dir / "folder.csv", "csv"), RuntimeFailure,
      "保存に失敗しました: フォルダーです（ファイルを指定してください）: " + (dir / "folder.csv").string());
  EXPECT_EQ(read_bytes(dir / "folder.csv" / "inside.txt"), "kept");

  const auto nowhere = dir / "missing" / "out.xlsx";
  EXPECT_THROW_MESSAGE(save_dataframe(sample(), nowhere, "excel"), RuntimeFailure,
                       "保存に失敗しました: 保存先のフォルダーが見つかりません: " + nowhere.string());
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder.csv"});
}

#ifndef _WIN32
TEST(SaveDataframe, OnlyRegularFilesAreReplaced) {
  TempFolder dir;
  ::mkfifo((dir / "pipe.csv").c_str(), 0600);
  std::filesystem::create_symlink("/dev/null", dir / "null.csv");
  std::filesystem::create_symlink(dir / "nothing.csv", dir / "dangling.csv");
  std::filesystem::create_symlink(dir / "loop-b.csv", dir / "loop-a.csv");
  std::filesystem::create_symlink(dir / "loop-a.csv", dir / "loop-b.csv");
  std::filesystem::create_symlink("/proc/self/fd/1", dir / "stdout.csv");
  std::filesystem::create_symlink("/dev/stdout", dir / "dev-stdout.csv");
  const auto named = [&](const char* name) { return "保存に失敗しました: 保存先の「" + (dir / name).string() + "」"; };
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"pipe.csv",
       named("pipe.csv") + "は通常のファイルではありません（名前付きパイプ）。別のファイル名を指定してください。"},
      {"null.csv",
       named("null.csv") + "は通常のファイルではありません（デバイス）。別のファイル名を指定してください。"},
      {"dangling.csv", "保存に失敗しました: 保存先「" + (dir / "dangling.csv").string() +
                           "」は行き先のないシンボリックリンクです。別のファイル名を指定してください。"},
      {"loop-a.csv", "保存に失敗しました: シンボリックリンクが循環しています: " + (dir / "loop-a.csv").string()},
      {"stdout.csv", "保存に失敗しました: 保存先「" + (dir / "stdout.csv").string() +
                         "」はプログラムの入出力（/proc/self/fd/1）を指しています。別のファイル名を指定してください。"},
      {"dev-stdout.csv", "保存に失敗しました: 保存先「" + (dir / "dev-stdout.csv").string() +
                             "」はプログラムの入出力（/dev/stdout）を指しています。別のファイル名を指定してください。"},
  };
  for (const auto& c : cases) {
    for (const char* kind : {"csv", "excel"}) {
      EXPECT_THROW_MESSAGE(save_dataframe(sample(), dir / c.name, kind), RuntimeFailure, c.message)
          << c.name << " " << kind;
    }
  }
  // Nothing was created, and the links still lead where they did.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling.csv", "dev-stdout.csv", "loop-a.csv", "loop-b.csv",
                                                     "null.csv", "pipe.csv", "stdout.csv"}));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "null.csv"), "/dev/null");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing.csv"));
}
#endif

TEST(SaveDataframe, TheInputFileIsNeverWritten) {
  TempFolder dir;
  const auto input = dir / "in.csv";
  write_bytes(input, "地域,値\n東京,1\n");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_hard_link(input, dir / "hard.csv");
  std::vector<std::filesystem::path> targets{input, dir / "." / "in.csv", dir / "sub" / ".." / "in.csv",
                                             dir / "hard.csv"};
#ifndef _WIN32  // MinGW's library makes no symbolic links (Windows needs a privilege for them)
  std::filesystem::create_symlink(input, dir / "sub" / "link.csv");
  targets.push_back(dir / "sub" / "link.csv");
#endif

  const std::string refused =
      "保存に失敗しました: 読み込んだ元のファイルには上書きできません。別のファイル名を指定してください。";
  for (const auto& target : targets) {
    EXPECT_THROW_MESSAGE(save_dataframe(sample(), target, "csv", input), RuntimeFailure, refused) << target;
    EXPECT_THROW_MESSAGE(save_dataframe(sample(), target, "excel", input), RuntimeFailure, refused) << target;
  }
  EXPECT_EQ(read_bytes(input), "地域,値\n東京,1\n");

  // Another name beside it, or an input that has gone since it was read, is fine.
  EXPECT_NO_THROW(save_dataframe(sample(), dir / "in_filtered.csv", "csv", input));
  EXPECT_NO_THROW(save_dataframe(sample(), dir / "out.csv", "csv", dir / "gone.csv"));
}

TEST(SaveDataframe, TextTableRoundTripKeepsEveryCellByteForByte) {
  // Cells a careless writer would change: separators, quotes, line breaks,
  // padding, leading zeros, long digit strings, empty cells.
  const std::string source = kBom +
                             "名前,\"コード, 番号\",メモ\r\n"
                             "佐藤,001234,\"He said \"\"hi\"\"\"\r\n"
                             "  鈴木  ,0600000,\"two\nlines\"\r\n"
                             ",12345678901234567890,\"cr\rin\"\r\n"
                             "田中,,1.50\r\n";
  const Table read = read_csv(source.substr(kBom.size()));
  TempFolder dir;
  save_dataframe(read, dir / "out.csv", "csv");
  const std::string saved = read_bytes(dir / "out.csv");
  EXPECT_EQ(saved, source);

  const Table again = read_csv(saved.substr(kBom.size()));
  ASSERT_EQ(again.row_count(), read.row_count());
  ASSERT_EQ(again.column_count(), read.column_count());
  EXPECT_EQ(again.column_labels(), read.column_labels());
  for (std::size_t c = 0; c < read.column_count(); ++c)
    for (std::size_t r = 0; r < read.row_count(); ++r)
      EXPECT_EQ(text_form(again.cell(c, r)), text_form(read.cell(c, r)));
}

TEST(SaveDataframe, ATsvReadAndSavedIsCommaSeparatedUtf8WithTheSameCells) {
  // Windows-31J, tab-separated, with a comma, quotes, padding and leading zeros.
  const std::filesystem::path input = std::filesystem::path(SORVANE_TEST_DATA) / "saving" / "list.tsv";
  const auto [table, kind] = load_dataframe(input);
  ASSERT_EQ(kind, "csv");
  TempFolder dir;
  const auto output = dir / make_default_filtered_name(input);
  save_dataframe(table, output, kind, input);
  EXPECT_EQ(output.filename(), "list_filtered.tsv");
  EXPECT_EQ(read_bytes(output),
            read_bytes(std::filesystem::path(SORVANE_TEST_DATA) / "saving" / "list_filtered.expected.csv"));

  const auto [again, again_kind] = load_dataframe(output);
  EXPECT_EQ(again_kind, "csv");
  EXPECT_EQ(again.column_labels(), table.column_labels());
  ASSERT_EQ(again.row_count(), table.row_count());
  for (std::size_t c = 0; c < table.column_count(); ++c)
    for (std::size_t r = 0; r < table.row_count(); ++r) {
      EXPECT_EQ(again.cell(c, r).kind(), table.cell(c, r).kind());
      EXPECT_EQ(text_form(again.cell(c, r)), text_form(table.cell(c, r)));
    }
}

TEST(SaveDataframe, AWorkbookSavedAndReadBackKeepsItsTypes) {
  TableBuilder b(8);
  b.set_column_labels({std::string("文字"), std::string("数"), std::string("真偽"), std::string("日付"),
                       std::string("日時"), std::string("空"), std::string("時刻"), std::string("作業時間")});
  b.column(0).append_text(" 001234 ");
  b.column(1).append_floating(1234.5);
  b.column(2).append_boolean(true);
  b.column(3).append_date(Date{days_from_civil(2024, 2, 29)});
  b.column(4).append_date_time(DateTime{std::int64_t{days_from_civil(2023, 1, 5)} * 86400 + 13 * 3600 + 4 * 60 + 5});
  b.column(5).append_missing();
  b.column(0).append_text("東京 & <大阪>");
  b.column(1).append_integer(-42);
  b.column(2).append_boolean(false);
  b.column(3).append_date(Date{days_from_civil(1900, 1, 1)});
  b.column(4).append_missing();
  b.column(5).append_text("x");
  b.column(6).append_time_of_day(TimeOfDay{9 * 3600 + 30 * 60});
  b.column(6).append_time_of_day(TimeOfDay{86399});
  b.column(7).append_duration(Duration{27 * 3600 + 30 * 60});
  b.column(7).append_duration(Duration{0});
  const Table original = std::move(b).build();

  TempFolder dir;
  for (const char* name : {"typed.xlsx", "typed.xlsm"}) {
    save_dataframe(original, dir / name, "excel");
    const auto [read, kind] = load_dataframe(dir / name);
    EXPECT_EQ(kind, "excel");
    EXPECT_EQ(read.column_labels(), original.column_labels()) << name;
    ASSERT_EQ(read.row_count(), 2u) << name;
    ASSERT_EQ(read.column_count(), 8u) << name;
    const struct {
      std::size_t column, row;
      CellKind kind;
      const char* text;
    } expected[] = {
        {0, 0, CellKind::Text, " 001234 "},
        {1, 0, CellKind::Floating, "1234.5"},
        {2, 0, CellKind::Boolean, "TRUE"},
        {3, 0, CellKind::Date, "2024-02-29"},
        {4, 0, CellKind::DateTime, "2023-01-05 13:04:05"},
        {5, 0, CellKind::Missing, ""},
        {0, 1, CellKind::Text, "東京 & <大阪>"},
        {1, 1, CellKind::Floating, "-42"},  // workbooks hold every number as a floating one
        {2, 1, CellKind::Boolean, "FALSE"},
        {3, 1, CellKind::Date, "1900-01-01"},
        {4, 1, CellKind::Missing, ""},
        {5, 1, CellKind::Text, "x"},
        {6, 0, CellKind::TimeOfDay, "09:30:00"},
        {6, 1, CellKind::TimeOfDay, "23:59:59"},
        {7, 0, CellKind::Duration, "27:30:00"},
        {7, 1, CellKind::Duration, "00:00:00"},
    };
    for (const auto& e : expected) {
      const CellView cell = read.cell(e.column, e.row);
      EXPECT_EQ(cell.kind(), e.kind) << name << " column " << e.column << " row " << e.row;
      EXPECT_EQ(text_form(cell), e.text) << name << " column " << e.column << " row " << e.row;
    }
  }
}

}  // namespace
}  // namespace sorvane
