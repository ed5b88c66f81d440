// The value lists: display texts, row-major layout with filler lines, private
// toggling selections, and scrolling as one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "gui/ui_config.h"
#include "gui/value_lines_model.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"

namespace sorvane {
namespace {

using test::make_groups;
using test::numbered_groups;

QStringList lines_of(const QListView* view) {
  QStringList lines;
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    lines << model->index(row, view->modelColumn()).data().toString();
  }
  return lines;
}

std::shared_ptr<const std::vector<ValueGroup>> shared(std::vector<ValueGroup> groups) {
  return std::make_shared<const std::vector<ValueGroup>>(std::move(groups));
}

class ValueListPanelTest : public ::testing::Test {
 protected:
  void make_panel(UIConfig config = {}) {
    panel_ = std::make_unique<ValueListPanel>(config, QApplication::font(), QApplication::font());
  }
  // Shown small enough that the lists scroll.
  void show_panel() {
    panel_->resize(600, 200);
    panel_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
  }
  QListView* list(std::size_t k) const { return panel_->value_listboxes().at(k); }
  int first_line(std::size_t k) const { return list(k)->verticalScrollBar()->value(); }
  void click_line(std::size_t k, int line) {
    QListView* view = list(k);
    const QModelIndex index = view->model()->index(line, view->modelColumn());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  bool send_wheel(std::size_t k, int delta) {
    QWidget* viewport = list(k)->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    return QCoreApplication::sendEvent(viewport, &wheel);
  }

  std::unique_ptr<ValueListPanel> panel_;
};

TEST(ValueDisplayText, KeepsBothEndsOfLongValuesAndTheCount) {
  const auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const std::string kana200 = repeat("あ", 200);
  const std::string emoji201 = repeat("\U0001F600", 201);

  const struct {
    std::optional<std::string> value;
    int rows;
    std::string expected;
  } cases[] = {
      {"東京", 12, "東京 (12 件)"},
      {std::nullopt, 3, "(空欄) (3 件)"},
      {"", 1, " (1 件)"},
      {"x", 1234567, "x (1,234,567 件)"},
      {"一行目\r\n二行目\n", 3, "一行目⏎二行目⏎ (3 件)"},  // one line, its count in sight
      {kana200, 1, kana200 + " (1 件)"},                   // 200 code points, 600 bytes: whole
      {kana200 + "い", 2, repeat("あ", 120) + "…" + repeat("あ", 59) + "い (2 件)"},
      {emoji201, 1, repeat("\U0001F600", 120) + "…" + repeat("\U0001F600", 60) + " (1 件)"},  // one each
  };
  for (const auto& c : cases) {
    const auto groups = make_groups({{c.value, c.rows}});
    EXPECT_EQ(value_display_text(groups.front(), 0).toStdString(), c.expected) << c.expected;
  }
}

TEST(FitValueLine, KeepsTheCountAndMoreOfTheEndSoNearTwinsStayApart) {
  const QString start = "とても長い説明文です。この商品は季節限定で、数量に限りがあります。お早めにお求めください。";
  const QFontMetrics metrics(QApplication::font());
  const int width = metrics.horizontalAdvance(QStringLiteral("あ")) * 20;  // far narrower than the values
  const QString first = fit_value_line(start + "長野県産 (692 件)", metrics, width);
  const QString second = fit_value_line(start + "山梨県産 (657 件)", metrics, width);
  EXPECT_LE(metrics.horizontalAdvance(first), width);
  EXPECT_TRUE(first.startsWith("とても")) << first.toStdString();
  EXPECT_TRUE(first.endsWith("長野県産 (692 件)")) << first.toStdString();
  EXPECT_TRUE(second.endsWith("山梨県産 (657 件)")) << second.toStdString();
  EXPECT_TRUE(first.contains("…"));
  // A line that fits, and a pair of surrogates at the cut, stay whole.
  EXPECT_EQ(fit_value_line("東京 (12 件)", metrics, width), "東京 (12 件)");
  const QString emoji = QString::fromUtf8("\U0001F600").repeated(60) + " (1 件)";
  QString kept = fit_value_line(emoji, metrics, width);
  kept.remove("…").remove(" (1 件)");
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_EQ(kept.size() % 2, 0);
  EXPECT_TRUE(kept.front().isHighSurrogate() && kept.back().isLowSurrogate());
}

TEST(ValueDisplayText, ShowsNonTextValuesInTheirTextForm) {
  TableBuilder builder(1);
  builder.set_column_labels({std::string("n")});
  builder.column(0).append_integer(1);
  builder.column(0).append_floating(2.5);
  builder.column(0).append_floating(1.0);
  const Table table = std::move(builder).build();
  const std::vector<ValueGroup> groups = group_column_values(table, std::string("n"));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(value_display_text(groups[0], 0).toStdString(), "1 (2 件)");
  EXPECT_EQ(value_display_text(groups[1], 1).toStdString(), "2.5 (1 件)");
}

TEST_F(ValueListPanelTest, SevenGroupsInThreeListsRunRowMajorWithFillerLines) {
  make_panel();
  panel_->populate_value_listboxes(shared(numbered_groups(7)));
  ASSERT_EQ(panel_->value_listboxes().size(), 3u);
  EXPECT_EQ(lines_of(list(0)), QStringList({"v0 (1 件)", "v3 (1 件)", "v6 (1 件)"}));
  EXPECT_EQ(lines_of(list(1)), QStringList({"v1 (1 件)", "v4 (1 件)", ""}));
  EXPECT_EQ(lines_of(list(2)), QStringList({"v2 (1 件)", "v5 (1 件)", ""}));
}

TEST_F(ValueListPanelTest, FourListsTakeFourGroupsALine) {
  make_panel(UIConfig{.values_columns = 4});
  panel_->populate_value_listboxes(shared(numbered_groups(7)));
  ASSERT_EQ(panel_->value_listboxes().size(), 4u);
  EXPECT_EQ(lines_of(list(0)), QStringList({"v0 (1 件)", "v4 (1 件)"}));
  EXPECT_EQ(lines_of(list(2)), QStringList({"v2 (1 件)", "v6 (1 件)"}));
  EXPECT_EQ(lines_of(list(3)), QStringList({"v3 (1 件)", ""}));
}

TEST_F(ValueListPanelTest, NoGroupsLeaveEveryListEmptyAndNothingSelected) {
  make_panel();
  panel_->populate_value_listboxes(shared({}));
  for (const QListView* view : panel_->value_listboxes()) EXPECT_EQ(view->model()->rowCount(), 0);
  EXPECT_TRUE(panel_->collect_selected_indices().empty());
}

TEST_F(ValueListPanelTest, ClicksToggleLinesAndEachListKeepsItsOwnSelection) {
  make_panel();
  // Rows: v0 -> [0], v1 -> [1, 2], v2 -> [3], v3 -> [4, 5, 6], ...
  panel_->populate_value_listboxes(shared(make_groups({{"v0", 1}, {"v1", 2}, {"v2", 1}, {"v3", 3}, {"v4", 1}})));
  show_panel();

  click_line(0, 1);  // v3
  click_line(1, 0);  // v1
  click_line(0, 0);  // v0
  EXPECT_EQ(panel_->selected_global_ids(), (std::vector<long long>{0, 1, 3}));
  EXPECT_EQ(panel_->collect_selected_indices(), (std::vector<RowLabel>{0, 1, 2, 4, 5, 6}));

  click_line(0, 1);  // v3 again: deselected, the others stay
  EXPECT_EQ(panel_->selected_global_ids(), (std::vector<long long>{0, 1}));
}

TEST_F(ValueListPanelTest, ASelectedFillerLineContributesNothing) {
  make_panel();
  panel_->populate_value_listboxes(shared(numbered_groups(7)));
  show_panel();
  click_line(1, 2);  // filler
  click_line(2, 2);  // filler
  EXPECT_FALSE(list(1)->model()->index(2, 1).data(ValueLinesModel::ChosenRole).toBool());
  EXPECT_TRUE(panel_->selected_global_ids().empty());
  EXPECT_TRUE(panel_->collect_selected_indices().empty());

  click_line(0, 2);  // v6
  EXPECT_EQ(panel_->collect_selected_indices(), (std::vector<RowLabel>{6}));
}

TEST_F(ValueListPanelTest, FillingAgainClearsEverySelectionAndReturnsToTheTop) {
  make_panel();
  panel_->populate_value_listboxes(shared(numbered_groups(300)));
  show_panel();
  click_line(0, 0);
  click_line(2, 1);
  panel_->value_scrollbar()->setValue(20);

  panel_->populate_value_listboxes(shared(numbered_groups(300)));
  for (const QListView* view : panel_->value_listboxes()) EXPECT_EQ(view->verticalScrollBar()->value(), 0);
  EXPECT_EQ(panel_->selection().chosen_count(), 0u);
  EXPECT_TRUE(panel_->selected_global_ids().empty());
}

TEST_F(ValueListPanelTest, EveryWheelEventScrollsAllListsByExactlyOneLine) {
  make_panel();
  panel_->populate_value_listboxes(shared(numbered_groups(300)));
  show_panel();
  ASSERT_GT(panel_->value_scrollbar()->maximum(), 5);

  const struct {
    std::size_t over_list;
    int delta;
    int expected_line;
  } steps[] = {
      {0, -120, 1},               // one notch down
      {1, -480, 2},               // a fast flick: still one line
      {2, 0, 2},                  // no delta: nothing
      {2, 120, 1},                // one notch up
      {0, 480, 0},  {1, 120, 0},  // already at the top
  };
  for (const auto& step : steps) {
    EXPECT_TRUE(send_wheel(step.over_list, step.delta)) << "the event is consumed";
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(first_line(k), step.expected_line) << "delta " << step.delta;
    EXPECT_EQ(panel_->value_scrollbar()->value(), step.expected_line);
  }
  EXPECT_EQ(list(0)->indexAt(QPoint(4, 4)).row(), 0);
}

TEST_F(ValueListPanelTest, TheSharedScrollbarDrivesEveryList) {
  make_panel();
  panel_->populate_value_listboxes(shared(numbered_groups(300)));
  show_panel();
  panel_->value_scrollbar()->setValue(17);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(first_line(k), 17);
    EXPECT_EQ(list(k)->indexAt(QPoint(4, 4)).row(), 17);
  }
  panel_->value_scrollbar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int paged = panel_->value_scrollbar()->value();
  EXPECT_GT(paged, 18);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(first_line(k), paged);
}

TEST_F(ValueListPanelTest, OnlyTheFirstListsViewDrivesTheOthers) {
  make_panel();
  panel_->populate_value_listboxes(shared(numbered_groups(300)));
  show_panel();
  list(0)->verticalScrollBar()->setValue(9);
  EXPECT_EQ(panel_->value_scrollbar()->value(), 9);
  EXPECT_EQ(first_line(1), 9);
  EXPECT_EQ(first_line(2), 9);

  list(2)->verticalScrollBar()->setValue(4);  // a non-first list moves alone
  EXPECT_EQ(first_line(0), 9);
  EXPECT_EQ(first_line(1), 9);
  EXPECT_EQ(panel_->value_scrollbar()->value(), 9);

  send_wheel(2, -120);  // the next move of the first list brings it back in line
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(first_line(k), 10);
}

TEST_F(ValueListPanelTest, ListsUseTheConfiguredColoursAndHeight) {
  UIConfig config;
  config.listbox_select_bg = "#123456";
  config.listbox_select_fg = "#abcdef";
  make_panel(config);
  const QString style = list(0)->styleSheet();
  EXPECT_TRUE(style.contains(QString::fromStdString(config.listbox_bg)));
  EXPECT_TRUE(style.contains(QString::fromStdString(config.listbox_highlight)));
  // Chosen lines are drawn by the model, from choices kept by group id.
  panel_->populate_value_listboxes(shared(numbered_groups(2)));
  panel_->toggle_group(1);
  const QModelIndex chosen = list(1)->model()->index(0, 1);
  EXPECT_EQ(chosen.data(Qt::BackgroundRole).value<QColor>(), QColor("#123456"));
  EXPECT_EQ(chosen.data(Qt::ForegroundRole).value<QColor>(), QColor("#abcdef"));
  EXPECT_FALSE(list(0)->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
  const int line = QFontMetrics(list(0)->font()).height();
  EXPECT_GE(list(0)->sizeHint().height(), config.listbox_height_rows * line);
  EXPECT_LT(list(0)->sizeHint().height(), (config.listbox_height_rows + 3) * line);
}

}  // namespace
}  // namespace sorvane
