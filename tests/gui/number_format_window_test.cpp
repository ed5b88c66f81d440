// A workbook's values in the window as the workbook shows them: dates in
// their column's date format, amounts with thousands separators, each value
// in its own cells' format, and a search that finds a value by that text and
// by its text form alike; formulas without results and columns without a
// header, as the window names them.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

class NumberFormatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // 日付 in yyyy/mm/dd (one cell of 2024-01-01 in yyyy-mm-dd), 金額 in #,##0.
  fs::path write_book() const {
    const fs::path path = temp_ / "formats.xlsx";
    lxw_workbook* book = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* slashes = workbook_add_format(book);
    format_set_num_format(slashes, "yyyy/mm/dd");
    lxw_format* dashes = workbook_add_format(book);
    format_set_num_format(dashes, "yyyy-mm-dd");
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0");
    worksheet_write_string(sheet, 0, 0, "日付", nullptr);
    worksheet_write_string(sheet, 0, 1, "金額", nullptr);
    struct {
      lxw_datetime day;
      lxw_format* format;
      double amount;
    } rows[] = {
        {{2024, 1, 1, 0, 0, 0}, slashes, 500000},
        {{2024, 1, 5, 0, 0, 0}, slashes, 1200},
        {{2024, 1, 1, 0, 0, 0}, dashes, 500000},
        {{2024, 2, 10, 0, 0, 0}, slashes, -3000},
    };
    lxw_row_t r = 1;
    for (auto& row : rows) {
      worksheet_write_datetime(sheet, r, 0, &row.day, row.format);
      worksheet_write_number(sheet, r, 1, row.amount, amount);
      ++r;
    }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
  }

  void open(const fs::path& path) {
    dialogs_->next_open_answer = path;
    test::named_child<QPushButton>(*window_, "file_button")->click();
    ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes.front().message.toStdString();
  }
  void search(const char* text) {
    test::named_child<QLineEdit>(*window_, "value_search")->setText(QString::fromUtf8(text));
  }
  // Every shown line, row-major.
  QStringList shown() const {
    QStringList out;
    const QAbstractItemModel* model = window_->value_panel().value_listboxes().front()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      for (int column = 0; column < model->columnCount(); ++column)
        if (const QString text = model->index(row, column).data().toString(); !text.isEmpty()) out << text;
    return out;
  }

  test::TempFolder temp_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(NumberFormatWindowTest, ListsValuesInTheirFormatAndFindsThemByEitherText) {
  open(write_book());
  // One value for both cells of 2024-01-01, in the format of the column's first.
  EXPECT_EQ(shown(), (QStringList{"2024/01/01 (2 件)", "2024/01/05 (1 件)", "2024/02/10 (1 件)"}));

  const QStringList january{"2024/01/01 (2 件)", "2024/01/05 (1 件)"};
  search("2024/01/0");
  EXPECT_EQ(shown(), january);
  search("2024-01-0");
  EXPECT_EQ(shown(), january);
  search("2024/01/01");
  EXPECT_EQ(shown(), QStringList{"2024/01/01 (2 件)"});
  search("01-012024");  // runs from one text into the other: no value
  EXPECT_TRUE(shown().isEmpty());

  QComboBox* combo = test::named_child<QComboBox>(*window_, "column_combo");
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(shown(), (QStringList{"500,000 (2 件)", "1,200 (1 件)", "-3,000 (1 件)"}));
  search("500,0");
  EXPECT_EQ(shown(), QStringList{"500,000 (2 件)"});
  search("500000");
  EXPECT_EQ(shown(), QStringList{"500,000 (2 件)"});
  search("-3000");
  EXPECT_EQ(shown(), QStringList{"-3,000 (1 件)"});
}

TEST_F(NumberFormatWindowTest, TheTooltipAlsoGivesTheTextForm) {
  open(write_book());
  const QString tip =
      window_->value_panel().value_listboxes().front()->model()->index(0, 0).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains("2024/01/01<br>2024-01-01<br>2 件")) << tip.toStdString();
}

// data/display_openpyxl.xlsx, a copy of tests/cli/data's (made by
// make_display_workbook.py there).
TEST_F(NumberFormatWindowTest, EachLineIsTheValueItStandsFor) {
  open(fs::path(SORVANE_TEST_DATA) / "display_openpyxl.xlsx");
  // 金額: 2 in #,##0, 1.5 and 0.4 in #,##0.00, each in its own format.
  EXPECT_EQ(shown(), (QStringList{"2 (2 件)", "1.50 (1 件)", "0.40 (1 件)"}));
  const QLabel* facts = test::named_child<QLabel>(*window_, "file_info_label");
  EXPECT_TRUE(facts->text().endsWith("・計算結果が保存されていない数式 4 セル")) << facts->text().toStdString();
  const QLabel* status = test::named_child<QLabel>(*window_, "status_label");
  EXPECT_TRUE(status->toolTip().contains("Excel で開いて保存し直す")) << status->toolTip().toStdString();

  QComboBox* combo = test::named_child<QComboBox>(*window_, "column_combo");
  const auto choose = [&](int column) {
    combo->setCurrentIndex(column);
    emit combo->activated(column);
  };
  choose(1);
  EXPECT_EQ(shown(), (QStringList{"1.23 ［1.234］ (2 件)", "1.23 ［1.2341］ (1 件)", "2.50 (1 件)"}));
  search("1.2341");
  EXPECT_EQ(shown(), QStringList{"1.23 ［1.2341］ (1 件)"});
  search("");
  choose(2);
  EXPECT_EQ(shown(), (QStringList{"2024/01/05 ［2024-01-05 09:30:00］ (2 件)",
                                  "2024/01/05 ［2024-01-05 14:00:00］ (1 件)", "2024/01/06 (1 件)"}));
  // The column without a header is named by its place, and choosing it
  // shows its values; a line break shows as ⏎, the count in sight.
  EXPECT_EQ(combo->itemText(3), "(4 列目・見出しなし)");
  choose(3);
  EXPECT_EQ(combo->currentText(), "(4 列目・見出しなし)");
  EXPECT_EQ(shown(), (QStringList{"一行目⏎二行目 (2 件)", "x (1 件)", "y (1 件)"}));
  choose(4);
  EXPECT_EQ(shown(), QStringList{"(空欄) (4 件)"});
}

}  // namespace
}  // namespace sorvane
