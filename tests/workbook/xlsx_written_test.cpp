// .xlsx files written by libxlsxwriter, as another producer writes them.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "common/utf8_path.h"
#include "table/workbook/workbook_reader.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

using test::Cells;
using test::cells_of;
using test::kinds;
using test::labels_of;
using test::NA;

// Owns a libxlsxwriter workbook until it is closed into its file.
class Writer {
 public:
  explicit Writer(const std::filesystem::path& path, bool constant_memory = false) {
    lxw_workbook_options options{};
    options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
    book_ = workbook_new_opt(utf8_path(path).c_str(), &options);
  }
  ~Writer() {
    if (book_) workbook_close(book_);
  }
  lxw_worksheet* sheet(const char* name = nullptr) { return workbook_add_worksheet(book_, name); }
  lxw_format* number_format(const char* code) {
    lxw_format* f = workbook_add_format(book_);
    format_set_num_format(f, code);
    return f;
  }
  lxw_format* builtin_format(uint8_t id) {
    lxw_format* f = workbook_add_format(book_);
    format_set_num_format_index(f, id);
    return f;
  }
  lxw_workbook* book() { return book_; }
  void close() {
    ASSERT_EQ(workbook_close(book_), LXW_NO_ERROR);
    book_ = nullptr;
  }

 private:
  lxw_workbook* book_ = nullptr;
};

TEST(XlsxWritten, TypedCellsUnderAHeader) {
  test::TempFolder dir;
  const auto path = dir / "typed.xlsx";
  Writer w(path);
  lxw_worksheet* s = w.sheet("データ");
  const char* heads[] = {"名前", "数", "日付", "日時", "時刻", "真偽", "式", "式の文字", "エラー"};
  for (lxw_col_t c = 0; c < 9; ++c) worksheet_write_string(s, 0, c, heads[c], nullptr);
  lxw_format* date = w.number_format("yyyy/m/d");
  lxw_format* date_time = w.builtin_format(22);
  lxw_format* time = w.builtin_format(21);
  lxw_datetime d1{2024, 1, 5, 0, 0, 0};
  lxw_datetime dt1{2024, 1, 5, 13, 45, 30};
  worksheet_write_string(s, 1, 0, "りんご", nullptr);
  worksheet_write_number(s, 1, 1, 3, nullptr);
  worksheet_write_datetime(s, 1, 2, &d1, date);
  worksheet_write_datetime(s, 1, 3, &dt1, date_time);
  worksheet_write_number(s, 1, 4, 0.3958333333333333, time);  // 09:30
  worksheet_write_boolean(s, 1, 5, 1, nullptr);
  worksheet_write_formula_num(s, 1, 6, "=B2*2", nullptr, 6);
  worksheet_write_formula_str(s, 1, 7, "=A2&\"!\"", nullptr, "りんご!");
  worksheet_write_formula_str(s, 1, 8, "=NA()", nullptr, "#N/A");
  worksheet_write_string(s, 2, 0, "カンマ, \"引用\" と\n改行", nullptr);
  worksheet_write_number(s, 2, 1, 0.1, nullptr);
  worksheet_write_boolean(s, 2, 5, 0, nullptr);
  w.sheet("二枚目");
  w.close();

  const Table t = read_workbook(path);
  EXPECT_EQ(labels_of(t),
            (std::vector<std::string>{"名前", "数", "日付", "日時", "時刻", "真偽", "式", "式の文字", "エラー"}));
  EXPECT_EQ(cells_of(t),
            (Cells{{"りんご", "3", "2024-01-05", "2024-01-05 13:45:30", "09:30:00", "TRUE", "6", "りんご!", "#N/A"},
                   {"カンマ, \"引用\" と\n改行", "0.1", NA, NA, NA, "FALSE", NA, NA, NA}}));
  EXPECT_EQ(kinds(t, 0), (std::vector<CellKind>{CellKind::Text, CellKind::Floating, CellKind::Date, CellKind::DateTime,
                                                CellKind::TimeOfDay, CellKind::Boolean, CellKind::Floating,
                                                CellKind::Text, CellKind::Text}));
  EXPECT_EQ(t.sheet_name(), "データ");
}

TEST(XlsxWritten, InlineStringsOfConstantMemoryMode) {
  test::TempFolder dir;
  const auto path = dir / "inline.xlsx";
  Writer w(path, true);
  lxw_worksheet* s = w.sheet();
  worksheet_write_string(s, 1, 1, "見出し", nullptr);
  worksheet_write_string(s, 2, 1, "値", nullptr);
  worksheet_write_number(s, 4, 1, 12.5, nullptr);
  w.close();
  const Table t = read_workbook(path);
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"見出し"}));
  EXPECT_EQ(cells_of(t), (Cells{{"値"}, {NA}, {"12.5"}}));
}

TEST(XlsxWritten, ChartSheetFirstIsPassedOver) {
  test::TempFolder dir;
  const auto path = dir / "chart_first.xlsx";
  Writer w(path);
  lxw_chartsheet* chartsheet = workbook_add_chartsheet(w.book(), "グラフ");
  lxw_worksheet* s = w.sheet("表");
  worksheet_write_string(s, 0, 0, "x", nullptr);
  worksheet_write_number(s, 1, 0, 1, nullptr);
  worksheet_write_number(s, 2, 0, 2, nullptr);
  lxw_chart* chart = workbook_add_chart(w.book(), LXW_CHART_COLUMN);
  chart_add_series(chart, nullptr, "=表!$A$2:$A$3");
  chartsheet_set_chart(chartsheet, chart);
  chartsheet_activate(chartsheet);
  w.close();
  const Table t = read_workbook(path);
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"x"}));
  EXPECT_EQ(cells_of(t), (Cells{{"1"}, {"2"}}));
}

TEST(XlsxWritten, ContentDecidesTheFormatNotTheName) {
  test::TempFolder dir;
  const auto path = dir / "really_xlsx.xls";
  Writer w(path);
  worksheet_write_string(w.sheet(), 0, 0, "a", nullptr);
  w.close();
  EXPECT_EQ(labels_of(read_workbook(path)), (std::vector<std::string>{"a"}));
}

TEST(XlsxWritten, LargeSheetKeepsEveryRow) {
  test::TempFolder dir;
  const auto path = dir / "large.xlsx";
  Writer w(path, true);
  lxw_worksheet* s = w.sheet();
  worksheet_write_string(s, 0, 0, "n", nullptr);
  worksheet_write_string(s, 0, 1, "text", nullptr);
  const int n = 20000;
  for (int r = 1; r <= n; ++r) {
    worksheet_write_number(s, static_cast<lxw_row_t>(r), 0, r, nullptr);
    worksheet_write_string(s, static_cast<lxw_row_t>(r), 1, ("row " + std::to_string(r)).c_str(), nullptr);
  }
  w.close();
  const Table t = read_workbook(path);
  ASSERT_EQ(t.row_count(), static_cast<std::size_t>(n));
  EXPECT_EQ(text_form(t.cell(0, n - 1)), std::to_string(n));
  EXPECT_EQ(text_form(t.cell(1, 12344)), "row 12345");
}

}  // namespace
}  // namespace sorvane
