// What the window does with input it should not act on (a click that was
// queued while it could not answer, a wheel over the column box, typed text
// that names no column), and how it reports outcomes: a save cancelled
// before or after its point of no return, failures nobody expected, a
// result without rows, the name it proposes for a workbook.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <new>
#include <thread>

#include "common/errors.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "gui/background_job.h"
#include "gui/done_dialog.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

class WindowOutcomesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = temp_.write("売上.csv", "区分,品名\n東京,りんご\n大阪,みかん\n東京,なし\n");
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override { EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "wait cursor left on"; }

  template <typename W>
  W* child(const char* name) const {
    return test::named_child<W>(*window_, name);
  }
  QString status() const { return child<QLabel>("status_label")->toolTip(); }
  QString summary() const { return child<QLabel>("choice_summary_label")->text(); }
  QComboBox* combo() const { return child<QComboBox>("column_combo"); }
  QListView* list(std::size_t k) const { return window_->value_panel().value_listboxes().at(k); }
  std::vector<long long> selected() const { return window_->value_panel().selected_global_ids(); }
  QPoint line_center(std::size_t k, int line) const {
    const QListView* view = list(k);
    return view->visualRect(view->model()->index(line, view->modelColumn())).center();
  }
  void click_line(std::size_t k, int line) {
    QTest::mouseClick(list(k)->viewport(), Qt::LeftButton, {}, line_center(k, line));
  }
  void open(const fs::path& path) {
    dialogs_->next_open_answer = path;
    window_->on_select_file();
  }
  void wheel_over_combo(int delta) {
    const QPointF at(combo()->width() / 2.0, combo()->height() / 2.0);
    QWheelEvent wheel(at, combo()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo(), &wheel);
  }

  test::TempFolder temp_;
  fs::path input_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

// A click that reaches the window while it fills the lists (the user aimed
// at the progress dialog's キャンセル, whose picture was still on screen) is
// dropped, not replayed on the new lists: on a load and on a change of column.
TEST_F(WindowOutcomesTest, AClickQueuedWhileTheListsFillSelectsNothing) {
  const auto queue_click_on_first_line = [this] {
    QWidget* viewport = list(0)->viewport();
    const QPoint at = line_center(0, 0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(viewport, new QMouseEvent(type, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    }
  };
  bool armed = true;
  const auto connection = QObject::connect(&window_->value_panel(), &ValueListPanel::shown_changed, [&] {
    if (armed) queue_click_on_first_line();
  });

  open(input_);
  QCoreApplication::processEvents();
  EXPECT_TRUE(selected().empty()) << "a click queued during the load";

  armed = false;
  click_line(0, 0);  // the lists take clicks again once shown
  EXPECT_EQ(selected(), (std::vector<long long>{0}));

  armed = true;
  window_->choose_column(1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(selected().empty()) << "a click queued while another column was grouped";
  QObject::disconnect(connection);
}

// Yes to 「読めない部分を置き換えて開きますか？」 loads again beside the window,
// like any load.
TEST_F(WindowOutcomesTest, TheReplacingReloadRunsOnTheWorker) {
  const auto gui_thread = std::this_thread::get_id();
  std::vector<bool> replacing;
  std::atomic<bool> replaced_elsewhere{false};
  window_->set_table_file_operations(
      {.load = [&](const fs::path& path, const LoadOptions& options, JobProgress* progress) {
        replacing.push_back(options.replace_invalid);
        if (!options.replace_invalid) throw UndecodableBytesFailure("読めません", "cp932", 2, 12);
        replaced_elsewhere = std::this_thread::get_id() != gui_thread && progress != nullptr;
        LoadResult loaded = load_table_file(path, {}, progress);
        loaded.replaced = 2;
        loaded.first_replaced_line = 12;
        return loaded;
      }});
  dialogs_->next_question_answer = true;
  open(input_);
  EXPECT_EQ(replacing, (std::vector<bool>{false, true}));
  EXPECT_TRUE(replaced_elsewhere);
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "question");
  ASSERT_TRUE(window_->df());
  EXPECT_TRUE(status().endsWith("読めないバイト 2 か所を「\uFFFD」に置き換えました（最初: 12 行目）。"));
}

// The wheel turns the column box only while it has the focus; a change of
// column that drops choices says so under the lists.
TEST_F(WindowOutcomesTest, TheWheelSwitchesColumnsOnlyInAFocusedBoxAndDroppedChoicesAreNamed) {
  open(input_);
  click_line(0, 0);
  list(0)->setFocus();
  wheel_over_combo(-120);
  EXPECT_EQ(combo()->currentText(), "区分");
  EXPECT_EQ(selected(), (std::vector<long long>{0}));
  EXPECT_EQ(status(), "列「区分」内の値ごとに行をまとめました。");

  combo()->setFocus();
  wheel_over_combo(-120);
  EXPECT_EQ(status(), "列「品名」内の値ごとに行をまとめました。");
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(summary().endsWith("列「区分」で選んでいた 1 値の選択は解除されました。")) << summary().toStdString();
  // The next choice replaces the note.
  click_line(0, 0);
  EXPECT_FALSE(summary().contains("解除")) << summary().toStdString();
}

// A column chosen from the list sends the focus to the values, so typing
// searches them instead of writing into the box; the box never shows text
// that is not the column shown.
TEST_F(WindowOutcomesTest, AChosenColumnSendsTheFocusToTheValues) {
  open(input_);
  combo()->setFocus();
  combo()->showPopup();
  QAbstractItemView* popup = combo()->view();
  popup->setCurrentIndex(popup->model()->index(1, combo()->modelColumn()));
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(status(), "列「品名」内の値ごとに行をまとめました。");
  EXPECT_EQ(window_->focusWidget(), list(0));

  QTest::keyClick(list(0), 'r');
  QTest::keyClicks(child<QLineEdit>("value_search"), "i");  // the field, which has the focus now, takes the next key
  EXPECT_EQ(child<QLineEdit>("value_search")->text(), "ri");
  EXPECT_EQ(combo()->currentText(), "品名");

  // Typed text that names no column goes back when editing ends.
  combo()->setFocus();
  combo()->lineEdit()->selectAll();
  combo()->lineEdit()->insert("日付");
  QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(combo()->currentText(), "品名");
  EXPECT_EQ(status(), "列「品名」内の値ごとに行をまとめました。");
}

// The rename is the point of no return: a cancel before it leaves nothing
// and says so, one after it is ignored and the save is reported as done.
TEST_F(WindowOutcomesTest, ACancelBeforeTheRenameSavesNothingAndOneAfterItIsIgnored) {
  open(input_);
  click_line(0, 0);
  const struct {
    const char* name;
    bool cancel_before;
    bool saved;
  } cases[] = {{"cancel while writing", true, false}, {"cancel after the rename", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->completion_dialogs.clear();
    // An earlier save's line must not survive a cancelled one.
    const fs::path earlier = temp_ / "earlier.csv";
    dialogs_->next_save_answer = earlier;
    window_->set_table_file_operations({});
    window_->on_run();
    ASSERT_TRUE(status().startsWith("保存しました："));

    TableFileOperations real;
    window_->set_table_file_operations(
        {.save = [&](const Table& df, const fs::path& path, std::string_view kind, const std::optional<fs::path>& in,
                     JobProgress* progress, const SaveOptions& options) {
          if (c.cancel_before) {
            window_->background_job().request_cancel();
          }
          const SaveOutcome outcome = real.save(df, path, kind, in, progress, options);
          if (!c.cancel_before) {
            EXPECT_FALSE(window_->background_job().request_cancel());
          }
          return outcome;
        }});
    const fs::path out = temp_ / (std::string(c.cancel_before ? "before" : "after") + ".csv");
    dialogs_->next_save_answer = out;
    window_->on_run();
    EXPECT_EQ(fs::exists(out), c.saved);
    EXPECT_TRUE(dialogs_->boxes.empty());
    EXPECT_EQ(dialogs_->completion_dialogs.size(), c.saved ? 2u : 1u);
    if (c.saved) {
      EXPECT_EQ(status(), "保存しました：" + QDir::toNativeSeparators(path_to_qstring(out)));
    } else {
      EXPECT_EQ(status(), "保存をキャンセルしました。ファイルは保存されていません。");
    }
  }
}

// Failures of kinds no handler expected are shown, never dropped.
TEST_F(WindowOutcomesTest, UnexpectedFailuresInGroupingAreShown) {
  open(input_);
  click_line(0, 0);
  const struct {
    const char* name;
    std::function<void()> fail;
    QString message;
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); },
       "メモリが足りません。ほかのアプリケーションを閉じてから、もう一度お試しください。"},
      {"any other failure", [] { throw std::runtime_error("壊れた索引"); },
       "列の値をまとめられませんでした: 壊れた索引"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->boxes.clear();
    window_->set_table_file_operations(
        {.group = [&](const Table&, std::size_t, JobProgress*) -> std::vector<ValueGroup> {
          c.fail();
          return {};
        }});
    window_->choose_column(1);
    ASSERT_EQ(dialogs_->boxes.size(), 1u);
    EXPECT_EQ(dialogs_->boxes[0].kind, "error");
    EXPECT_EQ(dialogs_->boxes[0].title, "列エラー");
    EXPECT_EQ(dialogs_->boxes[0].message, c.message);
    // The lists, the box and the choices stay as they were.
    EXPECT_EQ(combo()->currentText(), "区分");
    EXPECT_EQ(selected(), (std::vector<long long>{0}));
  }
}

// An .xls input is saved as .xlsx: the dialog proposes that name and offers
// no .xls filter.
TEST_F(WindowOutcomesTest, AnXlsInputProposesAnXlsxName) {
  window_->set_table_file_operations({.load = [](const fs::path&, const LoadOptions&, JobProgress*) {
    LoadResult loaded;
    loaded.table = load_table_file(fs::path(SORVANE_TEST_DATA) / "sjis_tab.tsv").table;
    loaded.file_type = "excel";
    return loaded;
  }});
  open(temp_ / "古い台帳.xls");
  ASSERT_TRUE(window_->df());
  dialogs_->next_question_answer = true;
  dialogs_->next_save_answer.reset();  // the dialog is cancelled: only its request matters
  window_->on_run();
  ASSERT_EQ(dialogs_->save_requests.size(), 1u);
  EXPECT_EQ(dialogs_->save_requests[0].initial_name, path_from_utf8("古い台帳_filtered.xlsx"));
  EXPECT_EQ(dialogs_->save_requests[0].default_suffix, ".xlsx");
  for (const FileFilter& filter : dialogs_->save_requests[0].filters)
    EXPECT_FALSE(filter.patterns.find("*.xls ") != std::string::npos || filter.patterns.ends_with("*.xls"))
        << filter.label;
}

// An .xls is saved with its values alone: 「ほかのシートも残す」 is off and
// says why, without forgetting the choice remembered for other workbooks,
// and the completion dialog says what the saved file kept and what not.
TEST_F(WindowOutcomesTest, AnXlsInputCannotKeepOtherSheetsAndTheDoneDialogSaysWhy) {
  window_->set_table_file_operations({.load = [](const fs::path& path, const LoadOptions&, JobProgress*) {
    LoadResult loaded;
    loaded.table = load_table_file(fs::path(SORVANE_TEST_DATA) / "sjis_tab.tsv").table;
    loaded.file_type = file_extension(path) == ".csv" ? "csv" : "excel";
    return loaded;
  }});
  auto* box = child<QCheckBox>("keep_other_sheets");
  ASSERT_TRUE(box);
  const bool remembered = box->isChecked();
  if (!remembered) box->click();  // the choice for workbooks: keep them

  open(temp_ / "古い台帳.xls");
  ASSERT_TRUE(window_->df());
  EXPECT_FALSE(box->isEnabled());
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(box->toolTip(), ".xls ブックは値だけを .xlsx に保存するため、ほかのシート・数式・書式は残せません。");
  dialogs_->next_question_answer = true;  // nothing chosen: save every row
  dialogs_->next_save_answer = temp_ / "古い台帳_filtered.xlsx";
  window_->on_run();
  ASSERT_EQ(dialogs_->completion_dialogs.size(), 1u);
  const auto* done = qobject_cast<DoneDialog*>(dialogs_->completion_dialogs.front().data());
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(
      done->findChild<QLabel*>("done_message")
          ->text()
          .endsWith("\n.xls ブックからは値だけを保存しました。残したもの: 最初のシートの値（数式はその計算結果）と、"
                    "日付・時刻・桁区切り・小数の表示形式。残っていないもの: ほかのシート、数式、フォント・色・"
                    "罫線・列幅・セルの結合などの書式。"))
      << done->findChild<QLabel*>("done_message")->text().toStdString();

  open(temp_ / "台帳.xlsx");  // the remembered choice comes back
  EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(box->toolTip().isEmpty());
  if (!remembered) box->click();
}

}  // namespace
}  // namespace sorvane
