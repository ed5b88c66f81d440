// The filter window as it stands after construction: texts, state, look,
// the value lists and the header illustration.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "common/errors.h"
#include "gui/row_filter_app.h"
#include "gui/value_lines_model.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"

namespace sorvane {
namespace {

// Builds filter windows from chosen settings and checks what construction leaves behind: texts,
// enabled states, colours, fonts, value lists, tab order and the header picture. The tests look
// widgets up by object name, so renaming one in the window breaks them even when the screen looks
// the same. Scripted dialogs stand in for real ones and record the boxes asked for, which lets a
// test prove that nothing was reported. The scaling function is also tested on its own, with
// numbers that the picture test sees again on a real label.
class RowFilterAppTest : public ::testing::Test {
 protected:
  // Settings not named by the caller keep their defaults. Each window made in one test shares
  // dialogs_, so a single check of boxes at the end covers them all.
  std::unique_ptr<RowFilterApp> make_window(UIConfig config = {}) {
    return std::make_unique<RowFilterApp>(std::move(config), dialogs_);
  }
  // Gives null when no descendant has both this type and this name. The header tests rely on that
  // to show that no picture label was created.
  template <typename W>
  static W* child(const RowFilterApp& window, const char* name) {
    return window.findChild<W*>(QString::fromLatin1(name));
  }

  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
};

TEST_F(RowFilterAppTest, StartsEmptyWithTheFixedTexts) {
  const auto window = make_window(UIConfig{.header_image_rel = "assets-none/absent.png"});
  EXPECT_EQ(window->windowTitle(), "CSV / Excel Sorvane");
  EXPECT_EQ(window->size(), QSize(900, 610));

  const struct {
    const char* object_name;
    const char* text;
  } texts[] = {
      {"file_label", "ファイルが未選択です"},
      {"column_label", "列（ヘッダー）を選択："},
      {"mode_label", "選択された値に対応する行を："},
      {"values_label", "列内の値をクリックして選択（もう一度クリックで解除／複数選択可）："},
      {"status_label", ""},
  };
  for (const auto& t : texts) {
    const QLabel* label = child<QLabel>(*window, t.object_name);
    // Stops here on a missing label, naming it, since the next line dereferences the pointer.
    ASSERT_NE(label, nullptr) << t.object_name;
    EXPECT_EQ(label->text(), QString::fromUtf8(t.text)) << t.object_name;
  }
  EXPECT_EQ(child<QPushButton>(*window, "file_button")->text(), "CSV / Excel を選択");
  EXPECT_TRUE(child<QPushButton>(*window, "file_button")->isEnabled());
  EXPECT_EQ(child<QRadioButton>(*window, "mode_delete")->text(), "削除する");
  EXPECT_EQ(child<QRadioButton>(*window, "mode_keep")->text(), "残す（選択値の行のみ）");

  const QPushButton* run = child<QPushButton>(*window, "run_button");
  EXPECT_EQ(run->text(), "実行して保存");
  EXPECT_FALSE(run->isEnabled());

  const QComboBox* combo = child<QComboBox>(*window, "column_combo");
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(combo->currentText(), "");
  EXPECT_EQ(combo->width(), 250);

  EXPECT_TRUE(child<QRadioButton>(*window, "mode_delete")->isChecked());
  EXPECT_EQ(window->mode_var(), "delete");
  // The default has to be checked before this click, which changes the mode. click() runs the
  // button's normal signals, so the next line shows that the stored mode follows the radio button.
  child<QRadioButton>(*window, "mode_keep")->click();
  EXPECT_EQ(window->mode_var(), "keep");

  EXPECT_EQ(window->num_value_columns(), 3);
  ASSERT_EQ(window->value_panel().value_listboxes().size(), 3u);
  // The lists already exist before a file is loaded; only their rows are missing.
  for (const QListView* view : window->value_panel().value_listboxes()) EXPECT_EQ(view->model()->rowCount(), 0);
  EXPECT_NE(child<QScrollBar>(*window, "value_scrollbar"), nullptr);
  EXPECT_TRUE(dialogs_->boxes.empty());
}

TEST_F(RowFilterAppTest, SetsTheDarkFusionLookAndTheWindowSurface) {
  const auto window = make_window();
  // Style sheet and palette belong to the application, not the window, so they are read only after
  // a window has been constructed.
  EXPECT_TRUE(qApp->styleSheet().contains("#1f6aa5")) << "buttons in the blue accent";
  const QPalette app_palette = QApplication::palette();
  // Lightness runs from 0 to 255, so the two bounds ask for clearly dark surfaces and clearly
  // light text without fixing exact shades.
  EXPECT_LT(app_palette.color(QPalette::Window).lightness(), 80);
  EXPECT_GT(app_palette.color(QPalette::WindowText).lightness(), 180);
  EXPECT_EQ(app_palette.color(QPalette::Highlight), QColor("#1f6aa5"));
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor("#1f1f1f"));
  EXPECT_TRUE(window->autoFillBackground());
  // Only the window fills its background. A frame that filled its own would cover the window's
  // colour with another.
  for (const char* frame : {"main_frame", "value_lists"}) {
    EXPECT_FALSE(window->findChild<QWidget*>(frame)->autoFillBackground()) << frame;
  }
}

TEST_F(RowFilterAppTest, FontsComeFromTheSettings) {
  const auto window = make_window(UIConfig{.font_base_size = 15, .font_small_size = 11});
  EXPECT_EQ(child<QPushButton>(*window, "run_button")->font().pixelSize(), 15);
  EXPECT_EQ(child<QLabel>(*window, "column_label")->font().pixelSize(), 15);
  EXPECT_EQ(child<QLabel>(*window, "file_label")->font().pixelSize(), 11);
  EXPECT_EQ(child<QLabel>(*window, "status_label")->font().pixelSize(), 11);

  // The value lists are sized in points and stay at 12 here, although both configured sizes, which
  // are in pixels, were changed.
  const QFont list_font = window->value_panel().value_listboxes().front()->font();
  EXPECT_EQ(list_font.families().front(), "Meiryo");
  EXPECT_EQ(list_font.pointSize(), 12);
  // Where Meiryo is missing the list falls back to an installed Japanese face.
  const QString used = QFontInfo(list_font).family();
  // QFontInfo reports the face actually matched, while QFont only repeats the one requested. The
  // machine running this needs a font that covers Japanese.
  EXPECT_TRUE(QFontDatabase::writingSystems(used).contains(QFontDatabase::Japanese)) << used.toStdString();
}

TEST_F(RowFilterAppTest, FourValueColumnsGiveFourLists) {
  const auto window = make_window(UIConfig{.values_columns = 4});
  EXPECT_EQ(window->num_value_columns(), 4);
  EXPECT_EQ(window->value_panel().value_listboxes().size(), 4u);
  EXPECT_EQ(window->value_panel().model().columnCount(), 4);
}

TEST_F(RowFilterAppTest, RefusesSettingsItCannotShow) {
  // Each call spoils a single setting and leaves the rest at their defaults, so the exception can
  // only come from that one.
  EXPECT_THROW(make_window(UIConfig{.values_columns = 0}), InvalidArgument);
  EXPECT_THROW(make_window(UIConfig{.window_geometry = "900*610"}), InvalidArgument);
  EXPECT_THROW(make_window(UIConfig{.color_theme = "purple"}), InvalidArgument);
  EXPECT_THROW(make_window(UIConfig{.appearance_mode = "dim"}), InvalidArgument);
}

TEST_F(RowFilterAppTest, WithoutTheHeaderImageTheFileRowHasNoPictureAndNoMessage) {
  test::ResourceFolder folder;
  for (const std::string& rel : {std::string("assets-none/absent.png"), folder.relative("missing.png")}) {
    const auto window = make_window(UIConfig{.header_image_rel = rel});
    EXPECT_FALSE(window->header_image().has_value()) << rel;
    EXPECT_EQ(child<QLabel>(*window, "header_image_label"), nullptr) << rel;
  }
  EXPECT_TRUE(dialogs_->boxes.empty());
}

TEST_F(RowFilterAppTest, AnUnreadableHeaderImageIsNoPictureEither) {
  test::ResourceFolder folder;
  const std::string rel = folder.write_png("h.png", 10, 10);
  // The relative name is resolved against the application's folder. Truncating keeps the .png name
  // but replaces the content, so the file is found and opened yet cannot be decoded.
  QFile file(QCoreApplication::applicationDirPath() + '/' + QString::fromStdString(rel));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("not a picture");
  // Closing flushes the text to disk before the window reads the file.
  file.close();
  const auto window = make_window(UIConfig{.header_image_rel = rel});
  EXPECT_FALSE(window->header_image().has_value());
  EXPECT_EQ(child<QLabel>(*window, "header_image_label"), nullptr);
  EXPECT_TRUE(dialogs_->boxes.empty());
}

TEST_F(RowFilterAppTest, HeaderImageIsFiftyWideWithTruncatedHeight) {
  test::ResourceFolder folder;
  // The height is multiplied by 50 / width and cut down: 3x2 gives 16.67 * 2 = 33.3, so 33. For
  // 97x97 the rounded quotient times 97 lands just under 50, hence 49.
  const struct { int width, height, shown_height; } cases[] = {{200, 120, 30}, {3, 2, 33}, {97, 97, 49}, {50, 80, 80}};
  for (const auto& c : cases) {
    const QString name = QStringLiteral("h%1x%2.png").arg(c.width).arg(c.height);
    const auto window = make_window(UIConfig{.header_image_rel = folder.write_png(name, c.width, c.height)});
    ASSERT_TRUE(window->header_image().has_value()) << name.toStdString();
    EXPECT_EQ(window->header_image()->size(), QSize(50, c.shown_height)) << name.toStdString();
    const QLabel* label = child<QLabel>(*window, "header_image_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pixmap().size(), QSize(50, c.shown_height));
    EXPECT_TRUE(label->text().isEmpty());
  }
}

TEST_F(RowFilterAppTest, TabGoesTopToBottomWithTheSearchBeforeTheLists) {
  const auto window = make_window();
  std::vector<QString> order;
  QWidget* at = child<QWidget>(*window, "file_button");
  // The focus chain is a ring, so the walk ends when the first recorded name comes round again;
  // the step limit bounds it otherwise. Unnamed widgets and those Tab cannot reach are passed
  // over.
  for (int step = 0; step < 100 && at; ++step, at = at->nextInFocusChain()) {
    if (!at->objectName().isEmpty() && (at->focusPolicy() & Qt::TabFocus) && !order.empty() &&
        at->objectName() == order.front())
      break;
    if (!at->objectName().isEmpty() && (at->focusPolicy() & Qt::TabFocus)) order.push_back(at->objectName());
  }
  // A name the walk did not meet gets order.size(), which is past every real index.
  const auto position = [&](const char* name) {
    return std::find(order.begin(), order.end(), QString::fromLatin1(name)) - order.begin();
  };
  const char* const expected[] = {
      "file_button",         "column_combo",         "mode_delete",         "value_search",       "value_order",
      "select_shown_button", "clear_choices_button", "invert_shown_button", "value_list_0",       "value_list_1",
      "value_list_2",        "keep_other_sheets",    "load_recipe_button",  "save_recipe_button", "run_button"};
  // Compares neighbours only, so further widgets may sit between two expected names.
  for (std::size_t i = 1; i < std::size(expected); ++i)
    EXPECT_LT(position(expected[i - 1]), position(expected[i])) << expected[i - 1] << " before " << expected[i];
}

TEST_F(RowFilterAppTest, AFocusedButtonShowsARingTheOthersDoNot) {
  const auto window = make_window();
  window->show();
  window->activateWindow();
  // A widget has keyboard focus only while its window is active, so the focus checks below depend
  // on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* button = child<QPushButton>(*window, "file_button");
  // Moves focus elsewhere first, so that the plain picture cannot already contain the ring.
  window->findChild<QComboBox*>("value_order")->setFocus();
  const QImage plain = button->grab().toImage();
  button->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(button->hasFocus());
  const QImage focused = button->grab().toImage();
  // Left edge, half way down: inside the rounded corners, on the ring.
  const QPoint edge(1, plain.height() / 2);
  EXPECT_NE(plain.pixelColor(edge), focused.pixelColor(edge));
  EXPECT_EQ(focused.pixelColor(edge), QColor("#ffc83d"));
}

// Multiplying first would give 97 * 50 / 97 = 50 instead of 49, so the first case pins the order
// of operations. A source width of 0 has to yield 0 and not a division by zero.
TEST(ScaledHeaderHeight, FormsTheQuotientFirstAndTruncates) {
  EXPECT_EQ(scaled_header_height(97, 97, 50), 49);
  EXPECT_EQ(scaled_header_height(200, 120, 50), 30);
  EXPECT_EQ(scaled_header_height(3, 2, 50), 33);
  EXPECT_EQ(scaled_header_height(0, 10, 50), 0);
}

}  // namespace
}  // namespace sorvane
