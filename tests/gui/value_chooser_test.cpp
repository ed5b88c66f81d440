// Choosing values among many through the real window and the scripted
// dialogs: keys that never choose, the search with width and case folding,
// the choose-many buttons, the orders, the summary line, the file line and
// the tooltips.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "gui/choice_texts.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_chooser_bar.h"
#include "gui/value_lines_model.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

const fs::path kSjisTable = fs::path(SORVANE_TEST_DATA) / "sjis_tab.tsv";

using test::read_bytes;

class ValueChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  template <typename W>
  W* child(const char* name) const {
    W* widget = window_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  ValueListPanel& panel() const { return window_->value_panel(); }
  QListView* list(std::size_t k) const { return panel().value_listboxes().at(k); }
  int first_line(std::size_t k) const { return list(k)->verticalScrollBar()->value(); }
  std::vector<long long> chosen() const { return panel().selected_global_ids(); }
  QString summary() const { return child<QLabel>("choice_summary_label")->text(); }
  QLineEdit* search() const { return child<QLineEdit>("value_search"); }
  // Every shown line, row-major, filler lines left out.
  QStringList shown() const {
    QStringList out;
    const QAbstractItemModel* model = list(0)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        const QString text = model->index(row, column).data().toString();
        if (!text.isEmpty()) out << text;
      }
    }
    return out;
  }

  fs::path temp_file(const char* name, std::string_view bytes) const { return temp_.write(name, bytes); }
  // A comma-separated table whose first column holds the given values.
  fs::path values_table(const std::vector<std::string>& values) const {
    std::string text = "値,n\n";
    for (std::size_t i = 0; i < values.size(); ++i) text += values[i] + "," + std::to_string(i) + "\n";
    return temp_file("values.csv", text);
  }
  // v000 ... v119: 40 lines in three lists, more than the window shows.
  fs::path many_values_table() const {
    std::vector<std::string> values;
    for (int i = 0; i < 120; ++i) values.push_back(QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0')).toStdString());
    return values_table(values);
  }

  void open(const fs::path& path) {
    dialogs_->next_open_answer = path;
    child<QPushButton>("file_button")->click();
    ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes.front().message.toStdString();
  }
  void click_line(std::size_t k, int line) {
    QListView* view = list(k);
    const QModelIndex index = view->model()->index(line, view->modelColumn());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  void press(const char* button) { child<QPushButton>(button)->click(); }
  void set_order(const char* text) {
    QComboBox* combo = child<QComboBox>("value_order");
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(text)));
  }

  test::TempFolder temp_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(ValueChooserTest, NoKeyButSpaceAndCtrlAChangesTheChoices) {
  open(many_values_table());
  click_line(0, 0);  // v000
  click_line(1, 2);  // v007: the focus line is now here
  const std::vector<long long> before{0, 7};
  ASSERT_EQ(chosen(), before);
  const int page = list(0)->verticalScrollBar()->pageStep();
  ASSERT_GT(page, 3);
  ASSERT_LT(page, 40);

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected_first_line;  // -1: not checked
  } keys[] = {
      {Qt::Key_Down, {}, -1},
      {Qt::Key_Right, {}, -1},
      {Qt::Key_Up, {}, -1},
      {Qt::Key_Left, {}, -1},
      {Qt::Key_PageDown, {}, page},
      {Qt::Key_PageDown, {}, 2 * page},
      {Qt::Key_PageUp, {}, page},
      {Qt::Key_End, {}, 40 - page},
      {Qt::Key_Home, {}, 0},
      {Qt::Key_Down, Qt::ShiftModifier, -1},
      {Qt::Key_End, Qt::ControlModifier, -1},
      {Qt::Key_Return, {}, -1},
      {Qt::Key_Backspace, {}, -1},
      {Qt::Key_Delete, {}, -1},
      {Qt::Key_Escape, {}, -1},
      {Qt::Key_Insert, {}, -1},
  };
  for (const auto& k : keys) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QListView*>(focused), nullptr) << "key " << k.key;
    QTest::keyClick(focused, k.key, k.modifiers);
    EXPECT_EQ(chosen(), before) << "key " << k.key;
    if (k.expected_first_line >= 0) {
      for (std::size_t l = 0; l < 3; ++l) EXPECT_EQ(first_line(l), k.expected_first_line) << "key " << k.key;
    }
  }

  // Letters and digits typed in a list go to the search field and search;
  // the field keeps the focus for the keys after the first.
  QTest::keyClick(list(2), 'v');
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01"));
  EXPECT_EQ(search()->text(), "v01");
  EXPECT_EQ(chosen(), before);
  EXPECT_EQ(shown().size(), 10);  // v010 ... v019

  // Space toggles the line with the focus line; Ctrl+A chooses what is shown.
  list(1)->setFocus();
  list(1)->setCurrentIndex(list(1)->model()->index(0, 1));  // v011
  QTest::keyClick(list(1), Qt::Key_Space);
  EXPECT_EQ(chosen(), (std::vector<long long>{0, 7, 11}));
  QTest::keyClick(list(1), Qt::Key_Space);
  EXPECT_EQ(chosen(), before);
  QTest::keyClick(list(1), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(chosen(), (std::vector<long long>{0, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(ValueChooserTest, ADoubleClickTogglesTwiceAndLeavesTheLineAsItWas) {
  open(many_values_table());
  QListView* view = list(0);
  const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(chosen().empty());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(chosen(), (std::vector<long long>{3}));
}

TEST_F(ValueChooserTest, SearchIgnoresWidthAndCaseAndKeepsHiddenChoices) {
  open(values_table(
      {"カタカナ", "ＡＢＣ商店", "abc食品", "ｶﾀｶﾅ工業", "Straße", "", "１２３", "123", "ab", "cd", "<b>タグ</b>"}));
  const struct {
    const char* query;
    QStringList expected;
  } cases[] = {
      {"ｶﾀｶﾅ", {"カタカナ (1 件)", "ｶﾀｶﾅ工業 (1 件)"}},
      {"カタカナ", {"カタカナ (1 件)", "ｶﾀｶﾅ工業 (1 件)"}},
      {"abc", {"ＡＢＣ商店 (1 件)", "abc食品 (1 件)"}},
      {"ＡＢＣ", {"ＡＢＣ商店 (1 件)", "abc食品 (1 件)"}},
      {"ABC", {"ＡＢＣ商店 (1 件)", "abc食品 (1 件)"}},
      {"ｓＴＲａ", {"Straße (1 件)"}},
      {"123", {"１２３ (1 件)", "123 (1 件)"}},
      {"空欄", {"(空欄) (1 件)"}},                      // the empty cell, as its line shows it
      {"bc", {"ＡＢＣ商店 (1 件)", "abc食品 (1 件)"}},  // never across two values ("ab" + "cd")
      {"<b>", {"<b>タグ</b> (1 件)"}},
      {"zzz", {}},
  };
  click_line(0, 0);  // カタカナ, chosen before any search
  for (const auto& c : cases) {
    search()->setText(QString::fromUtf8(c.query));
    EXPECT_EQ(shown(), c.expected) << c.query;
    EXPECT_EQ(chosen(), (std::vector<long long>{0})) << c.query;
  }
  // A search that finds nothing says so; others count what they found.
  EXPECT_EQ(child<QLabel>("value_counts_label")->text(), "一致する値はありません");
  search()->setText(QStringLiteral("ｶﾀｶﾅ"));
  EXPECT_EQ(child<QLabel>("value_counts_label")->text(), "11 値中 2 件");
  // Matches fill the lists row-major, like every group.
  search()->setText(QStringLiteral("a"));
  EXPECT_EQ(list(0)->model()->index(0, 0).data().toString(), "ＡＢＣ商店 (1 件)");
  EXPECT_EQ(list(1)->model()->index(0, 1).data().toString(), "abc食品 (1 件)");
  EXPECT_EQ(list(2)->model()->index(0, 2).data().toString(), "Straße (1 件)");
  EXPECT_EQ(list(0)->model()->index(1, 0).data().toString(), "ab (1 件)");
  search()->clear();
  EXPECT_EQ(shown().size(), 11);
  EXPECT_EQ(child<QLabel>("value_counts_label")->text(), "11 値");
  EXPECT_TRUE(list(0)->model()->index(0, 0).data(ValueLinesModel::ChosenRole).toBool());
}

TEST_F(ValueChooserTest, ByValueOrdersTextAsJapaneseReadersExpect) {
  open(values_table({"和歌山", "三重", "兵庫", "愛知", "さくら", "カキ", "あお", "ｱｲ", "10"}));
  set_order("値の順");
  // Kana in 五十音 order whatever their script or width, kanji among them by
  // reading (愛知 あいち, 兵庫 ひょうご, 三重 みえ, 和歌山 わかやま).
  EXPECT_EQ(shown(), (QStringList{"10 (1 件)", "ｱｲ (1 件)", "愛知 (1 件)", "あお (1 件)", "カキ (1 件)",
                                  "さくら (1 件)", "兵庫 (1 件)", "三重 (1 件)", "和歌山 (1 件)"}));
  // A workbook's own readings come first: 角田 カクタ and 東海林 トウカイリン
  // as typed, where the dictionary reads ツノダ and ショウジ.
  open(fs::path(SORVANE_TEST_DATA) / ".." / ".." / "cli" / "data" / "phonetic_readings.xlsx");
  EXPECT_EQ(shown(), (QStringList{"角田 (2 件)", "木村 (1 件)", "田中 (1 件)", "東海林 (1 件)", "長井 (1 件)"}));
}

TEST_F(ValueChooserTest, ChooseManyButtonsActOnTheShownValuesAcrossLists) {
  open(many_values_table());
  click_line(1, 1);  // v004, hidden by the search below
  search()->setText(QStringLiteral("v01"));
  ASSERT_EQ(shown().size(), 10);
  const std::vector<long long> all_shown{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

  press("select_shown_button");
  std::vector<long long> expected{4};
  expected.insert(expected.end(), all_shown.begin(), all_shown.end());
  EXPECT_EQ(chosen(), expected);

  press("invert_shown_button");
  EXPECT_EQ(chosen(), (std::vector<long long>{4}));
  click_line(2, 0);  // v012
  press("invert_shown_button");
  EXPECT_EQ(chosen(), (std::vector<long long>{4, 10, 11, 13, 14, 15, 16, 17, 18, 19}));
  for (int column = 0; column < 3; ++column) {
    const bool is_v012 = column == 2;
    EXPECT_EQ(list(0)->model()->index(0, column).data(ValueLinesModel::ChosenRole).toBool(), !is_v012);
  }

  press("clear_choices_button");  // every choice, the hidden ones too
  EXPECT_TRUE(chosen().empty());
  EXPECT_EQ(summary(), "選択中: 0 値・0 行 ／ 保存される行: 120 行（元 120 行）");
}

TEST_F(ValueChooserTest, EachOrderRefillsTheListsAndKeepsTheChoices) {
  open(values_table({"9", "100", "10", "10", "100", "10", "", "b", "2024/1/5", "a"}));
  click_line(1, 0);  // 100
  const struct {
    const char* order;
    QStringList expected;
  } cases[] = {
      {"件数の多い順",
       {"10 (3 件)", "100 (2 件)", "9 (1 件)", "(空欄) (1 件)", "b (1 件)", "2024/1/5 (1 件)", "a (1 件)"}},
      {"値の順", {"9 (1 件)", "10 (3 件)", "100 (2 件)", "2024/1/5 (1 件)", "a (1 件)", "b (1 件)", "(空欄) (1 件)"}},
      {"出現順", {"9 (1 件)", "100 (2 件)", "10 (3 件)", "(空欄) (1 件)", "b (1 件)", "2024/1/5 (1 件)", "a (1 件)"}},
  };
  for (const auto& c : cases) {
    set_order(c.order);
    EXPECT_EQ(shown(), c.expected) << c.order;
    EXPECT_EQ(chosen(), (std::vector<long long>{1})) << c.order;
    const int position = static_cast<int>(c.expected.indexOf(QStringLiteral("100 (2 件)")));
    const QModelIndex line = list(0)->model()->index(position / 3, position % 3);
    EXPECT_TRUE(line.data(ValueLinesModel::ChosenRole).toBool()) << c.order;
  }
  // The order stays for the next column; a search narrows within it.
  set_order("値の順");
  search()->setText(QStringLiteral("10"));
  EXPECT_EQ(shown(), (QStringList{"10 (3 件)", "100 (2 件)"}));
}

TEST_F(ValueChooserTest, SummaryCountsTheChoicesAndTheRowsARunSaves) {
  EXPECT_EQ(summary(), "");
  open(kSjisTable);  // 東京 2, 大阪 2, 福岡 2 / 名古屋 1: 7 rows
  EXPECT_EQ(summary(), "選択中: 0 値・0 行 ／ 保存される行: 7 行（元 7 行）");
  click_line(1, 0);  // 大阪
  click_line(1, 1);  // filler: nothing
  click_line(0, 1);  // 名古屋
  EXPECT_EQ(summary(), "選択中: 2 値・3 行 ／ 保存される行: 4 行（元 7 行）");
  child<QRadioButton>("mode_keep")->click();
  EXPECT_EQ(summary(), "選択中: 2 値・3 行 ／ 保存される行: 3 行（元 7 行）");
  search()->setText(QStringLiteral("東"));  // hides both choices; they still count
  EXPECT_EQ(summary(), "選択中: 2 値・3 行 ／ 保存される行: 3 行（元 7 行）");
  click_line(0, 0);  // 東京
  EXPECT_EQ(summary(), "選択中: 3 値・5 行 ／ 保存される行: 5 行（元 7 行）");
  child<QRadioButton>("mode_delete")->click();
  EXPECT_EQ(summary(), "選択中: 3 値・5 行 ／ 保存される行: 2 行（元 7 行）");
  // Another column forgets the choices and empties the search.
  QComboBox* combo = child<QComboBox>("column_combo");
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(search()->text(), "");
  EXPECT_EQ(summary(),
            "選択中: 0 値・0 行 ／ 保存される行: 7 行（元 7 行）　列「区分」で選んでいた 3 値の選択は解除されました。");
}

TEST_F(ValueChooserTest, TheRunKeepsExactlyTheChosenValuesWhateverTheListsShow) {
  open(kSjisTable);
  click_line(1, 0);  // 大阪
  search()->setText(QStringLiteral("福"));
  click_line(0, 0);  // 福岡
  set_order("値の順");
  search()->setText(QStringLiteral("東"));  // both hidden now
  child<QRadioButton>("mode_keep")->click();
  const fs::path saved = temp_ / "kept.csv";
  dialogs_->next_save_answer = saved;
  child<QPushButton>("run_button")->click();
  ASSERT_TRUE(dialogs_->boxes.empty());
  EXPECT_EQ(read_bytes(saved),
            "\xEF\xBB\xBF区分,品名,数量\r\n大阪,みかん,5\r\n福岡,\"なし,大\",7\r\n福岡,もも,4\r\n"
            "大阪,かき,6\r\n");
}

TEST_F(ValueChooserTest, TheFileLineShowsTheSizeAndHowTheFileWasRead) {
  QLabel* info = child<QLabel>("file_info_label");
  EXPECT_TRUE(info->isHidden());
  open(kSjisTable);
  EXPECT_EQ(info->text(), "7 行 × 3 列・Shift_JIS (Windows)・タブ区切り");
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(child<QLabel>("status_label")->toolTip(), "列「区分」内の値ごとに行をまとめました。");

  open(temp_file("semi.csv",
                 "\xEF\xBB\xBF"
                 "a;b\n1;2\n"));
  EXPECT_EQ(info->text(), "1 行 × 2 列・UTF-8 (BOM付き)・セミコロン区切り");
  open(temp_file("plain.csv", "a,b\n1,2\n"));
  EXPECT_EQ(info->text(), "1 行 × 2 列・UTF-8・カンマ区切り");

  const fs::path book_path = temp_ / "book.xlsx";
  lxw_workbook* book = workbook_new(book_path.string().c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "売上明細");
  const char* const header[] = {"店", "品", "数"};
  for (lxw_col_t c = 0; c < 3; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  for (lxw_row_t r = 1; r <= 4; ++r) {
    for (lxw_col_t c = 0; c < 3; ++c) worksheet_write_number(sheet, r, c, r * 10 + c, nullptr);
  }
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  open(book_path);
  EXPECT_EQ(info->text(), "シート: 売上明細・4 行 × 3 列");

  // A failed load keeps the line of the table still shown.
  dialogs_->next_open_answer = temp_file("empty.csv", "");
  child<QPushButton>("file_button")->click();
  EXPECT_EQ(info->text(), "シート: 売上明細・4 行 × 3 列");
}

TEST(FileInfoText, GroupsDigitsAndNamesTheSeparatorAndSheet) {
  EXPECT_EQ(grouped_number(0), "0");
  EXPECT_EQ(grouped_number(999), "999");
  EXPECT_EQ(grouped_number(1000), "1,000");
  EXPECT_EQ(grouped_number(1234567), "1,234,567");
  FileFacts text{700000, 13, false, "cp932", ',', std::nullopt};
  EXPECT_EQ(file_info_text(text), "700,000 行 × 13 列・Shift_JIS (Windows)・カンマ区切り");
  text.separator = '\t';
  EXPECT_EQ(file_info_text(text), "700,000 行 × 13 列・Shift_JIS (Windows)・タブ区切り");
  const FileFacts book{500, 6, true, std::nullopt, std::nullopt, "売上明細"};
  EXPECT_EQ(file_info_text(book), "シート: 売上明細・500 行 × 6 列");
}

TEST(EncodingDisplayName, NamesEncodingsAsOfficeUsersKnowThem) {
  const struct {
    const char* codec;
    bool bom;
    const char* shown;
  } cases[] = {
      {"utf-8-sig", false, "UTF-8"},  // the codec that also reads a mark, on a file without one
      {"utf-8-sig", true, "UTF-8 (BOM付き)"},
      {"utf-8", false, "UTF-8"},
      {"cp932", false, "Shift_JIS (Windows)"},
      {"shift_jis", false, "Shift_JIS"},
      {"euc-jp", false, "EUC-JP"},
      {"iso-2022-jp", false, "JIS (ISO-2022-JP)"},
      {"utf-16", true, "UTF-16"},
      {"utf-16le", false, "UTF-16 LE"},
      {"utf-32", true, "UTF-32"},
      {"koi8-r", false, "koi8-r"},  // unknown: as it is
  };
  for (const auto& c : cases) EXPECT_EQ(encoding_display_name(c.codec, c.bom), c.shown) << c.codec;
}

TEST(ValueCountsText, CountsValuesAndSearchHits) {
  EXPECT_EQ(value_counts_text(0, 0, ""), "");
  EXPECT_EQ(value_counts_text(714612, 714612, ""), "714,612 値");
  EXPECT_EQ(value_counts_text(714612, 12, "東"), "714,612 値中 12 件");
  EXPECT_EQ(value_counts_text(714612, 0, "zzz"), "一致する値はありません");
}

TEST(ValueTooltip, HoldsTheWholeValueEscapedAndItsCount) {
  const std::string long_value = "株式会社とても長い名前のサンプル商事 <東日本> 支店 営業第一部 第二課 担当者";
  const auto groups = test::make_groups({{long_value, 72}, {std::nullopt, 3}});
  const QString tip = value_tooltip_text(groups[0]);
  EXPECT_TRUE(tip.contains(QString::fromStdString(long_value).toHtmlEscaped())) << tip.toStdString();
  EXPECT_TRUE(tip.contains("72 件"));
  EXPECT_FALSE(tip.contains("<東日本>"));
  EXPECT_TRUE(value_tooltip_text(groups[1]).contains("(空欄)"));

  ValueLinesModel model(3);
  model.set_groups(std::make_shared<const std::vector<ValueGroup>>(groups));
  EXPECT_EQ(model.index(0, 0).data(Qt::ToolTipRole).toString(), tip);
  EXPECT_FALSE(model.index(0, 2).data(Qt::ToolTipRole).isValid());  // filler line
}

}  // namespace
}  // namespace sorvane
