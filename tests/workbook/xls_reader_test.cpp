// .xls files written by xlwt (see data/README.md).

#include <gtest/gtest.h>

#include "table/workbook/workbook_reader.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

using test::kinds;
using test::labels;
using test::rows;
using test::Rows;
using test::Labels;

std::filesystem::path fixture(const char* name) { return std::filesystem::path(SORVANE_TEST_DATA) / name; }

TEST(XlsReader, TypedCellsOfTheFirstSheet) {
  const Table t = read_workbook(fixture("typed.xls"));
  EXPECT_EQ(labels(t), (Labels{"名前", "整数", "小数", "日付", "日時", "時刻", "真偽"}));
  EXPECT_EQ(rows(t), (Rows{{"りんご", "3", "1.5", "2024-01-05", "2024-01-05 13:45:30", "09:30:00", "TRUE"},
                           {"<NA>", "<NA>", "<NA>", "<NA>", "<NA>", "<NA>", "<NA>"},
                           {"みかん", "-7", "1e+20", "1999-12-31", "2000-02-29 00:00:01", "23:59:59", "FALSE"},
                           {"<NA>", "123456789", "0.1", "<NA>", "<NA>", "<NA>", "<NA>"}}));
  // Numbers are Floating whether the file keeps them as RK integers or not, as in .xlsx.
  EXPECT_EQ(kinds(t, 0), (std::vector<CellKind>{CellKind::Text, CellKind::Floating, CellKind::Floating, CellKind::Date,
                                                 CellKind::DateTime, CellKind::Text, CellKind::Boolean}));
}

TEST(XlsReader, TableStartingAtC4) {
  const Table t = read_workbook(fixture("offset.xls"));
  EXPECT_EQ(labels(t), (Labels{"a", "b", ""}));
  EXPECT_EQ(rows(t), (Rows{{"1", "<NA>", "wide"}, {"<NA>", "<NA>", "<NA>"}, {"<NA>", "2.5", "<NA>"}}));
}

TEST(XlsReader, Dates1904) {
  EXPECT_EQ(rows(read_workbook(fixture("dates_1904.xls"))), (Rows{{"2024-02-29"}, {"1904-01-02 06:00:00"}}));
}

TEST(XlsReader, DamagedCompoundFile) {
  test::TempDir dir;
  std::string data = test::read_file(fixture("typed.xls"));
  for (std::size_t keep : {data.size() / 2, std::size_t{600}, std::size_t{8}}) {
    test::write_file(dir / "cut.xls", data.substr(0, keep));
    EXPECT_THROW(read_workbook(dir / "cut.xls"), RuntimeFailure) << keep;
  }
}


}  // namespace
}  // namespace sorvane
