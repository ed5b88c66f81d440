// The window for keyboard users and at a glance: Enter presses a focused
// button, a key typed from the lists starts a new search, the search field
// takes Esc, Enter and Down, every control that takes keys wears the yellow
// focus ring, Tab crosses the bottom row left to right; only the controls
// that apply are shown or enabled; long paths keep both ends in sight.

#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <optional>

#include "common/utf8_path.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Every test gets a new window whose dialogs are scripted: a test stores the answer first, then
// triggers the action that asks for it, and reads back the boxes recorded in dialogs_. Members are
// destroyed in reverse order, so the window goes before the dialogs, the temporary folder and the
// settings.
class WindowKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
    window_->show();
    window_->activateWindow();
    // focusWidget() is null while no window of the application is active, so the key tests need
    // this wait. A fatal failure in SetUp skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  template <typename W>
  W* child(const char* name) const {
    return test::named_child<W>(*window_, name);
  }
  QListView* list(std::size_t k) const { return window_->value_panel().value_listboxes().at(k); }
  QLineEdit* search() const { return child<QLineEdit>("value_search"); }
  std::vector<long long> chosen() const { return window_->value_panel().selected_global_ids(); }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // The text of the line in the dotted frame.
  QString current_line() const {
    // The cast gives null when the focus is not on a list, so a misplaced focus yields an empty
    // string and a failed expectation, not a crash.
    const auto* view = qobject_cast<QListView*>(focused());
    return view ? view->currentIndex().data().toString() : QString();
  }
  // The answer must be in place before on_select_file() asks for it. The ASSERT leaves only this
  // helper; the calling test goes on.
  void open(const fs::path& path) {
    dialogs_->next_open_answer = path;
    window_->on_select_file();
    ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes.front().message.toStdString();
  }
  // Ids count from 0 in file order, so osaka is 1. The prefix "tok" fits both tokyo and tokushima,
  // with tokyo first.
  fs::path cities() const { return temp_.write("cities.csv", "city,n\ntokyo,1\nosaka,2\nkyoto,3\ntokushima,4\n"); }
  fs::path workbook() const {
    const fs::path path = temp_.path() / "book.xlsx";
    lxw_workbook* book = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "売上");
    const char* rows[][2] = {{"支店", "品名"}, {"東京", "りんご"}, {"大阪", "みかん"}};
    for (lxw_row_t r = 0; r < 3; ++r)
      for (lxw_col_t c = 0; c < 2; ++c) worksheet_write_string(sheet, r, c, rows[r][c], nullptr);
    // A second, empty sheet gives the book something besides the table to keep.
    workbook_add_worksheet(book, "集計");
    // The file is written on close, so the path is of no use before this. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
  }

  test::PrivateSettings settings_;
  test::TempFolder temp_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(WindowKeysTest, TypingFromTheListsStartsANewSearchAndTheFieldTakesEscEnterAndDown) {
  open(cities());
  list(0)->setFocus();
  // The key must both move the focus and arrive in the field as its first letter: "t" here plus
  // "ok" below makes "tok".
  QTest::keyClick(list(0), 't');
  ASSERT_EQ(focused(), search());
  QTest::keyClicks(focused(), "ok");
  EXPECT_EQ(search()->text(), "tok");
  QTest::keyClick(search(), Qt::Key_Down);
  EXPECT_EQ(focused(), list(0));
  EXPECT_TRUE(current_line().startsWith("tokyo")) << current_line().toStdString();

  // From the lists again: a new search, not "toko".
  QTest::keyClick(list(0), 'o');
  QTest::keyClicks(focused(), "saka");
  EXPECT_EQ(search()->text(), "osaka");
  // Enter moves to the line of the first hit without choosing it; the Space that follows chooses
  // it, which gives id 1.
  QTest::keyClick(search(), Qt::Key_Return);
  EXPECT_TRUE(current_line().startsWith("osaka")) << current_line().toStdString();
  QTest::keyClick(focused(), Qt::Key_Space);
  EXPECT_EQ(chosen(), (std::vector<long long>{1}));

  search()->setFocus();
  // Esc empties the filter, so all four values show again, while the choice made earlier stays.
  QTest::keyClick(search(), Qt::Key_Escape);
  EXPECT_EQ(search()->text(), "");
  EXPECT_EQ(window_->value_panel().shown_count(), 4u);
  EXPECT_EQ(chosen(), (std::vector<long long>{1})) << "keys in the search field choose nothing";
  // With no hit, Enter stays in the field.
  search()->setText("nagoya");
  QTest::keyClick(search(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(focused(), search());
}

TEST_F(WindowKeysTest, EnterPressesTheFocusedButtonAsSpaceDoes) {
  open(cities());
  // The cases run in order on one window, each starting from the choices the last one left.
  // Inverting none gives all four; the final case starts from none, so a Ctrl+Enter that did press
  // would show up as {0, 1, 2, 3}.
  const struct {
    const char* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<long long> chosen_after;
  } cases[] = {
      {"select_shown_button", Qt::Key_Return, {}, {0, 1, 2, 3}},
      {"clear_choices_button", Qt::Key_Enter, Qt::KeypadModifier, {}},
      {"invert_shown_button", Qt::Key_Return, {}, {0, 1, 2, 3}},
      {"clear_choices_button", Qt::Key_Space, {}, {}},
      {"invert_shown_button", Qt::Key_Return, Qt::ControlModifier, {}},  // Ctrl+Enter is no press
  };
  for (const auto& c : cases) {
    auto* button = child<QPushButton>(c.button);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, c.key, c.modifiers);
    EXPECT_EQ(chosen(), c.chosen_after) << c.button << " " << c.key;
  }
  // The run button runs: with nothing chosen it asks first.
  child<QPushButton>("run_button")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "question");
}

// The ring is drawn in #ffc83d, as on the buttons: counted in the widget's
// picture with and without the focus.
TEST_F(WindowKeysTest, EveryControlThatTakesKeysWearsTheFocusRing) {
  open(workbook());
  // Only exact matches of the colour count. For a control of 100 by 30 pixels the limit below is 2
  // * 130 = 260: a ring two pixels wide has 504 and passes, one of a single pixel has 256 and
  // fails.
  const auto ring_pixels = [](QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(0xff, 0xc8, 0x3d)) ++count;
    return count;
  };
  for (const char* name :
       {"file_button", "mode_delete", "mode_keep", "keep_other_sheets", "value_search", "value_order", "run_button"}) {
    auto* widget = child<QWidget>(name);
    ASSERT_TRUE(widget->isVisible()) << name;
    // Parking the focus on a list gives a picture without the ring to compare with.
    list(0)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ring_pixels(widget), 0) << name << " without the focus";
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus()) << name;
    // A ring two pixels wide around the whole control.
    EXPECT_GT(ring_pixels(widget), 2 * (widget->width() + widget->height())) << name;
  }
}

TEST_F(WindowKeysTest, TabCrossesTheBottomRowLeftToRight) {
  open(workbook());
  // Starting from the last list makes the next Tab leave the lists for the bottom row.
  window_->value_panel().value_listboxes().back()->setFocus(Qt::TabFocusReason);
  std::vector<QString> names;
  std::vector<int> lefts;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(focused(), Qt::Key_Tab);
    names.push_back(focused()->objectName());
    // Positions are mapped to the window because x() is relative to each control's own parent.
    lefts.push_back(focused()->mapTo(window_.get(), QPoint(0, 0)).x());
  }
  // 「条件を保存…」 waits for a run and is skipped.
  EXPECT_EQ(names, (std::vector<QString>{"keep_other_sheets", "load_recipe_button", "run_button"}));
  EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
}

TEST_F(WindowKeysTest, OnlyTheControlsThatApplyAreShownOrEnabled) {
  const fs::path text_table = cities();
  const fs::path book = workbook();
  // One window goes through all the cases, so their order matters: the last one shows that the
  // sheets box hides again once a workbook is replaced.
  const struct {
    const char* document;
    std::optional<fs::path> path;
    bool sheets_box_shown;
    bool value_controls_enabled;
  } cases[] = {
      {"no file", std::nullopt, false, false},
      {"a text table", text_table, false, true},
      {"a workbook", book, true, true},
      {"a text table after a workbook", text_table, false, true},
  };
  for (const auto& c : cases) {
    if (c.path) open(*c.path);
    EXPECT_EQ(child<QCheckBox>("keep_other_sheets")->isVisible(), c.sheets_box_shown) << c.document;
    for (const char* name : {"value_search", "select_shown_button", "clear_choices_button", "invert_shown_button"})
      EXPECT_EQ(child<QWidget>(name)->isEnabled(), c.value_controls_enabled) << c.document << " " << name;
  }
  EXPECT_FALSE(keep_other_sheets_box(LoadedDocument()).shown);
}

// Paths too long for their line lose their middle: the start of the folder
// and the file's name stay, the whole text shows on hover.
TEST_F(WindowKeysTest, LongPathsKeepTheirEndsAndTheWholeTextOnHover) {
  // At this width the path built below cannot fit on its line, which forces the shortening.
  window_->resize(720, 560);
  fs::path folder = temp_.path();
  for (const char* part : {"とても長いフォルダの名前_2024年度_月次集計", "営業本部_第二営業部_関西支店", "提出用"})
    folder /= path_from_utf8(part);
  fs::create_directories(folder);
  const fs::path input = folder / path_from_utf8("売上_2024年4月分.csv");
  std::filesystem::copy_file(cities(), input);
  open(input);

  // The full path is the reference for both the tooltip and the kept start.
  const QString input_shown = path_to_qstring(input);
  auto* file_line = child<QLabel>("file_label");
  EXPECT_EQ(file_line->toolTip(), input_shown);
  EXPECT_TRUE(file_line->text().contains(QChar(0x2026))) << file_line->text().toStdString();
  EXPECT_TRUE(file_line->text().endsWith("売上_2024年4月分.csv")) << file_line->text().toStdString();
  EXPECT_TRUE(file_line->text().startsWith(input_shown.left(4)));
  EXPECT_LE(QFontMetrics(file_line->font()).horizontalAdvance(file_line->text()), file_line->contentsRect().width());

  const fs::path output = folder / path_from_utf8("売上_2024年4月分_filtered.csv");
  // Both answers are set before the click: with nothing chosen, the run asks its question first
  // and then for a file name. The status is read right after click(), so the save has to be over
  // when it returns.
  dialogs_->next_save_answer = output;
  dialogs_->next_question_answer = true;  // every row, unchanged
  child<QPushButton>("run_button")->click();
  auto* status = child<QLabel>("status_label");
  EXPECT_EQ(status->toolTip(), "保存しました：" + path_to_qstring(output));
  EXPECT_TRUE(status->text().startsWith("保存しました：")) << status->text().toStdString();
  EXPECT_TRUE(status->text().endsWith("売上_2024年4月分_filtered.csv")) << status->text().toStdString();
  const QFontMetrics metrics(status->font());
  // The height of 10000 leaves only the label's width to limit the wrapping. With a line spacing
  // of 20, two lines stay within 40 and a third would exceed it.
  const QRect needed =
      metrics.boundingRect(QRect(0, 0, status->contentsRect().width(), 10000), Qt::TextWordWrap, status->text());
  EXPECT_LE(needed.height(), 2 * metrics.lineSpacing()) << "two lines at most";
  // Two lines are not enough by themselves; the label must also be tall enough to show them uncut.
  EXPECT_LE(needed.height(), status->contentsRect().height());
}

}  // namespace
}  // namespace sorvane
