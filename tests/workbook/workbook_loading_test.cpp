// The workbook branch of loading turns every failure into one of the two
// messages the user sees.

#include <gtest/gtest.h>

#include "common/errors.h"
#include "files/data_io.h"
#include "files/loading_internal.h"
#include "support/throws.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

TEST(WorkbookLoading, ReadsTheFirstWorksheet) {
  test::TempFolder dir;
  test::write_zip(
      dir / "DATA.XLSX",
      test::one_sheet(R"(<row><c t="inlineStr"><is><t>列</t></is></c></row><row><c><v>1</v></c></row>)").members());
  const LoadResult loaded = load_table_file(dir / "DATA.XLSX");
  EXPECT_EQ(test::labels_of(loaded.table), std::vector<std::string>{"列"});
  EXPECT_EQ(loaded.table.row_count(), 1u);
  EXPECT_EQ(loaded.file_type, "excel");
  EXPECT_EQ(loaded.sheet_name, "Sheet1");
}

TEST(WorkbookLoading, ExtensionOfTheLastComponent) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"DATA.XLSX", ".xlsx"}, {"dir/book.Xlsm", ".xlsm"},
      {"old.xls", ".xls"},    {"data.xlsx.csv", ".csv"},
      {".xlsx", ""},          {"name.", ""},
      {"dir.xlsx/plain", ""}, {"no_extension", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(file_extension(c.path), c.extension) << c.path;
}

TEST(WorkbookLoading, WorkbooksByExtensionTextTablesOtherwise) {
  test::TempFolder dir;
  const auto book =
      test::one_sheet(R"(<row><c t="inlineStr"><is><t>x</t></is></c></row><row><c><v>1</v></c></row>)").members();
  for (const char* name : {"DATA.XLSX", "macro.xlsm", "legacy_name.xls"}) {
    test::write_zip(dir / name, book);
    const auto [table, kind] = load_dataframe(dir / name);
    EXPECT_EQ(kind, "excel") << name;
    EXPECT_EQ(test::labels_of(table), std::vector<std::string>{"x"}) << name;
  }
  for (const char* name : {"data.xlsx.csv", ".xlsx"}) {
    test::write_bytes(dir / name, "a,b\r\n1,2\r\n");
    const auto [table, kind] = load_dataframe(dir / name);
    EXPECT_EQ(kind, "csv") << name;
    EXPECT_EQ(test::labels_of(table), (std::vector<std::string>{"a", "b"})) << name;
  }
}

TEST(WorkbookLoading, FailuresCarryTheReadersText) {
  test::TempFolder dir;
  const std::string prefix = "Excelファイルの読み込みに失敗しました: ";
  EXPECT_THROW_MESSAGE(load_workbook(dir / "deleted.xlsx"), RuntimeFailure,
                       prefix + "ファイルが見つかりません: " + (dir / "deleted.xlsx").string());
  test::write_bytes(dir / "text.xlsm", "not a workbook");
  EXPECT_THROW_MESSAGE(load_workbook(dir / "text.xlsm"), RuntimeFailure,
                       prefix + "Excelのブックではありません（.xlsx・.xlsm のZIP形式でも、.xls の形式でもありません）");
  EXPECT_THROW_MESSAGE(
      load_workbook(std::filesystem::path(SORVANE_TEST_DATA) / "encrypted.xlsx"), RuntimeFailure,
      prefix + "パスワードで保護されたブックは読み込めません。Excelで保護を解除して保存し直してください");
}

TEST(WorkbookLoading, LegacyWorkbooks) {
  const auto path = std::filesystem::path(SORVANE_TEST_DATA) / "typed.xls";
  EXPECT_EQ(load_workbook(path).row_count(), 4u);
}

}  // namespace
}  // namespace sorvane
