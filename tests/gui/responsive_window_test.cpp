// The window while long work runs on its worker thread (progress dialog,
// cancel, no second job), and the other ways of opening a file: dropping it,
// naming it at start, the open dialog's remembered folder and the
// remembered 「ほかのシートも残す」.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>

#include <xlsxwriter.h>

#include "common/errors.h"
#include "common/file.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "gui/background_job.h"
#include "gui/done_dialog.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "program/startup.h"
#include "support/temp_folder.h"
#include "table/workbook/workbook_parts.h"
#include "table/workbook/zip_archive.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(utf8_path(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Works until cancelled, as a reader of a huge file would, counting bytes.
void work_until_cancelled(JobProgress& progress) {
  progress.set_total(1000);
  for (;;) {
    progress.throw_if_cancelled();
    progress.add_count(1'000'000);
    progress.add_done(1);
    std::this_thread::sleep_for(5ms);
  }
}

// What a cancelled job must leave exactly as it was.
struct Snapshot {
  QString file_label, status, combo_text;
  int combo_count = 0;
  std::optional<fs::path> file_path;
  std::optional<FileKind> file_type;
  std::size_t rows = 0;
  const std::vector<ValueGroup>* groups = nullptr;
  std::vector<long long> selected;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class ResponsiveWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = temp_.write("売上.csv", "区分,品名\n東京,りんご\n大阪,みかん\n東京,なし\n");
    window_ = std::make_unique<RowFilterApp>(UIConfig{}, dialogs_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override { EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "wait cursor left on"; }

  fs::path dir() const { return temp_.path(); }
  QString status() const { return window_->findChild<QLabel*>("status_label")->toolTip(); }
  Snapshot snapshot() const {
    const auto* combo = window_->findChild<QComboBox*>("column_combo");
    return {window_->findChild<QLabel*>("file_label")->toolTip(),
            status(),
            combo->currentText(),
            combo->count(),
            window_->file_path(),
            window_->file_type(),
            window_->df() ? window_->df()->row_count() : 0,
            &window_->value_groups(),
            window_->value_panel().selected_global_ids()};
  }
  void select_first_line() {
    QListView* view = window_->value_panel().value_listboxes().at(0);
    const QModelIndex index = view->model()->index(0, view->modelColumn());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  void open(const fs::path& path) {
    dialogs_->next_open_answer = path;
    window_->on_select_file();
  }
  // Loaded, with 東京 selected.
  void load_input() {
    open(input_);
    ASSERT_TRUE(dialogs_->boxes.empty());
    select_first_line();
    ASSERT_EQ(window_->value_panel().selected_global_ids(), (std::vector<long long>{0}));
  }

  // Watches the window while a job runs: counts event-loop turns and, once
  // the progress dialog is up, records its text and presses 「キャンセル」.
  struct Watcher {
    int ticks = 0;
    int ticks_before_dialog = -1;
    QString dialog_text, button_text;
    int bar_value = -1, bar_maximum = -1;
    bool dialog_visible = false;
    bool second_job_started = false;
  };
  void watch_and_cancel(Watcher& watcher) {
    auto* ticker = new QTimer(window_.get());
    QObject::connect(ticker, &QTimer::timeout, [this, &watcher, ticker] {
      ++watcher.ticks;
      auto* dialog = window_->findChild<QProgressDialog*>("progress_dialog");
      if (!dialog || !dialog->isVisible() || watcher.dialog_visible) return;
      watcher.dialog_visible = true;
      watcher.ticks_before_dialog = watcher.ticks;
      watcher.dialog_text = dialog->labelText();
      watcher.bar_value = dialog->value();
      watcher.bar_maximum = dialog->maximum();
      if (auto* button = dialog->findChild<QPushButton*>()) watcher.button_text = button->text();
      // Neither the file button nor a dropped file starts a second job.
      const std::size_t asked = dialogs_->open_titles.size();
      window_->findChild<QPushButton*>("file_button")->click();
      window_->on_select_file();
      watcher.second_job_started = dialogs_->open_titles.size() != asked;
      // Pressed a few turns later, so the dialog has been painted.
      QTimer::singleShot(50, dialog, [dialog] {
        if (auto* button = dialog->findChild<QPushButton*>()) button->click();
      });
      ticker->stop();
    });
    ticker->start(10);
  }

  test::TempFolder temp_;
  // The remembered folder goes to a settings file of this test only.
  test::PrivateSettings settings_;
  fs::path input_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(ResponsiveWindowTest, SlowLoadShowsProgressAndCancelLeavesTheWindowAsItWas) {
  load_input();
  const Snapshot before = snapshot();
  std::atomic<bool> worker_ran_elsewhere{false};
  const auto gui_thread = std::this_thread::get_id();
  window_->set_table_file_operations(
      {.load = [&](const fs::path&, const LoadOptions&, JobProgress* progress) -> LoadResult {
        worker_ran_elsewhere = std::this_thread::get_id() != gui_thread;
        work_until_cancelled(*progress);
        return {};
      }});

  Watcher watcher;
  watch_and_cancel(watcher);
  open(dir() / "huge.csv");

  EXPECT_TRUE(worker_ran_elsewhere);
  EXPECT_TRUE(watcher.dialog_visible);
  // About 300 ms of a 10 ms timer passed before the dialog: the event loop ran.
  EXPECT_GT(watcher.ticks_before_dialog, 5);
  EXPECT_TRUE(watcher.dialog_text.startsWith("読み込み中…")) << watcher.dialog_text.toStdString();
  EXPECT_TRUE(watcher.dialog_text.contains("MB")) << watcher.dialog_text.toStdString();
  EXPECT_EQ(watcher.button_text, "キャンセル");
  EXPECT_FALSE(watcher.second_job_started);
  EXPECT_TRUE(dialogs_->boxes.empty());
  // Only the status line changes: it no longer tells of the last step.
  Snapshot after = snapshot();
  EXPECT_EQ(after.status, "読み込みをキャンセルしました。");
  after.status = before.status;
  EXPECT_TRUE(after == before);
  EXPECT_EQ(window_->findChild<QProgressDialog*>("progress_dialog"), nullptr);
  EXPECT_FALSE(window_->background_job().busy());
}

TEST_F(ResponsiveWindowTest, CancelledSaveLeavesNoFileAndNoTemporaryFile) {
  load_input();
  const Snapshot before = snapshot();
  // Held until the user cancels, then handed to the real writer, which sees
  // the cancel after it has made its temporary file.
  TableFileOperations real;
  window_->set_table_file_operations(
      {.save = [&](const Table& df, const fs::path& path, std::string_view kind, const std::optional<fs::path>& input,
                   JobProgress* progress, const SaveOptions& options) {
        while (!progress->cancel_requested()) std::this_thread::sleep_for(5ms);
        return real.save(df, path, kind, input, progress, options);
      }});

  Watcher watcher;
  watch_and_cancel(watcher);
  dialogs_->next_save_answer = dir() / "out.csv";
  window_->on_run();

  EXPECT_TRUE(watcher.dialog_visible);
  EXPECT_TRUE(watcher.dialog_text.startsWith("保存中…")) << watcher.dialog_text.toStdString();
  EXPECT_TRUE(watcher.dialog_text.contains("行")) << watcher.dialog_text.toStdString();
  EXPECT_TRUE(dialogs_->boxes.empty());
  EXPECT_TRUE(dialogs_->completion_dialogs.empty());
  EXPECT_EQ(files_in(dir()), std::vector<std::string>{"売上.csv"});
  // Only the status line changes: it says nothing was saved.
  Snapshot after = snapshot();
  EXPECT_EQ(after.status, "保存をキャンセルしました。ファイルは保存されていません。");
  after.status = before.status;
  EXPECT_TRUE(after == before);
}

// Each step of a load says what it does, and its bar shows that step's own
// part: no 「129.0 / 129.0 MB」 while the bar stands at 77 %, no full bar
// while grouping has only begun.
TEST_F(ResponsiveWindowTest, ProgressTellsEachStepHonestly) {
  const std::uint64_t size = fs::file_size(input_);
  TableFileOperations real;
  const auto hold_until_cancelled = [](JobProgress& progress) {
    while (!progress.cancel_requested()) std::this_thread::sleep_for(5ms);
    throw JobCancelled{};
  };
  const struct {
    const char* name;
    TableFileOperations ops;
    QString text;
    int per_mille;  // of the bar; -1 for a busy bar
  } cases[] = {
      // Each step fills a bar of its own, as the loader counts them.
      {"bytes read, not yet parsed",
       {.load = [&](const fs::path&, const LoadOptions&, JobProgress* progress) -> LoadResult {
         progress->set_total(size);
         progress->set_count(size * 3 / 10);
         progress->set_done(size * 3 / 10);
         hold_until_cancelled(*progress);
         return {};
       }},
       QStringLiteral("読み込み中…\n%1 / %2 MB").arg(megabytes(size * 3 / 10), megabytes(size)),
       static_cast<int>(size * 3 / 10 * 1000 / size)},  // 300 ‰ but for the rounding
      {"every byte read, parsing",
       {.load = [&](const fs::path&, const LoadOptions&, JobProgress* progress) -> LoadResult {
         progress->set_count(size);
         progress->set_total(size);
         progress->set_done(size / 4);
         hold_until_cancelled(*progress);
         return {};
       }},
       QStringLiteral("読み込み中…\n%1 MB を読みました。列に分けています").arg(megabytes(size)),
       static_cast<int>(size / 4 * 1000 / size)},
      {"grouping begun after a full load bar",
       {.load =
            [&](const fs::path& path, const LoadOptions& options, JobProgress* progress) {
              LoadResult loaded = real.load(path, options, progress);
              progress->set_total(10);
              progress->set_done(10);
              return loaded;
            },
        .group = [&](const Table&, std::size_t, JobProgress* progress) -> std::vector<ValueGroup> {
          progress->set_total(1'000'000);
          progress->add_done(250'000);
          hold_until_cancelled(*progress);
          return {};
        }},
       QStringLiteral("集計中…\n250,000 / 1,000,000 行"),
       250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window_->set_table_file_operations(c.ops);
    Watcher watcher;
    watch_and_cancel(watcher);
    open(input_);
    ASSERT_TRUE(watcher.dialog_visible);
    EXPECT_EQ(watcher.dialog_text, c.text);
    EXPECT_EQ(watcher.bar_maximum, 1000);
    EXPECT_EQ(watcher.bar_value, c.per_mille);
  }
}

TEST_F(ResponsiveWindowTest, FailuresOnTheWorkerReachTheSameBoxes) {
  load_input();
  const Snapshot before = snapshot();
  window_->set_table_file_operations(
      {.load = [](const fs::path&, const LoadOptions&, JobProgress*) -> LoadResult {
         throw RuntimeFailure("CSV/TXTファイルの読み込みに失敗しました。");
       },
       .save = [](const Table&, const fs::path&, std::string_view, const std::optional<fs::path>&, JobProgress*,
                  const SaveOptions&) -> SaveOutcome { throw RuntimeFailure("保存に失敗しました: 書けません"); }});
  open(dir() / "bad.csv");
  EXPECT_EQ(status(), "ファイルを読み込めませんでした。");
  dialogs_->next_save_answer = dir() / "out.csv";
  window_->on_run();

  ASSERT_EQ(dialogs_->boxes.size(), 2u);
  EXPECT_EQ(dialogs_->boxes[0].title, "読み込みエラー");
  EXPECT_EQ(dialogs_->boxes[0].message, "CSV/TXTファイルの読み込みに失敗しました。");
  EXPECT_EQ(dialogs_->boxes[1].title, "保存エラー");
  EXPECT_EQ(dialogs_->boxes[1].message, "保存に失敗しました: 書けません");
  Snapshot after = snapshot();
  EXPECT_EQ(after.status, "保存できませんでした。ファイルは保存されていません。");
  after.status = before.status;
  EXPECT_TRUE(after == before);
}

TEST_F(ResponsiveWindowTest, ShortJobShowsNoProgressDialog) {
  Watcher watcher;
  watch_and_cancel(watcher);
  open(input_);
  EXPECT_FALSE(watcher.dialog_visible);
  EXPECT_EQ(window_->df()->row_count(), 3u);
}

TEST_F(ResponsiveWindowTest, DroppedFileIsLoaded) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path_to_qstring(input_))});
  const QPoint at = window_->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);

  QTRY_VERIFY(window_->df().has_value());
  EXPECT_EQ(window_->file_path(), input_);
  EXPECT_EQ(status(), "列「区分」内の値ごとに行をまとめました。");
  EXPECT_TRUE(dialogs_->open_titles.empty());
}

TEST_F(ResponsiveWindowTest, StartArgumentIsLoadedOnceTheEventLoopRuns) {
  open_start_file(*window_, {"SorvaneApp"});
  QTest::qWait(20);
  EXPECT_FALSE(window_->df().has_value());

  open_start_file(*window_, {"SorvaneApp", path_to_qstring(input_)});
  QTRY_VERIFY(window_->df().has_value());
  EXPECT_EQ(window_->file_path(), input_);
  EXPECT_EQ(window_->df()->row_count(), 3u);
}

TEST_F(ResponsiveWindowTest, OpenDialogStartsInTheFolderOfTheLastFileOpened) {
  dialogs_->next_open_answer.reset();
  window_->on_select_file();
  ASSERT_EQ(dialogs_->open_folders.size(), 1u);
  EXPECT_NE(dialogs_->open_folders[0], dir());  // Documents (or home) before anything was opened

  open(input_);
  // A new window, as at the next start, reads the same settings.
  window_ = std::make_unique<RowFilterApp>(UIConfig{}, dialogs_);
  dialogs_->next_open_answer.reset();
  window_->on_select_file();
  ASSERT_EQ(dialogs_->open_folders.size(), 3u);
  EXPECT_EQ(fs::canonical(dialogs_->open_folders[2]), fs::canonical(dir()));
  const QString settings_file =
      QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Sorvane"), QStringLiteral("SorvaneApp"))
          .fileName();
  EXPECT_TRUE(settings_file.startsWith(QDir::fromNativeSeparators(test::qt_path(settings_.folder()))))
      << settings_file.toStdString();
  EXPECT_TRUE(QFileInfo::exists(settings_file));
}

// The sheets of a saved workbook, in order.
std::vector<std::string> sheet_names(const fs::path& path) {
  workbook::ZipArchive archive(File(path, "rb"), fs::file_size(path));
  std::vector<std::string> names;
  for (const workbook::SheetEntry& sheet : workbook::find_workbook_parts(archive).sheets) names.push_back(sheet.name);
  return names;
}

// 「ほかのシートも残す」 sits in the run section beside 「実行して保存」, is off
// at first, is remembered like the last folder, and a run with it on keeps
// the workbook's other sheets; off, only the filtered one.
TEST_F(ResponsiveWindowTest, KeepOtherSheetsIsRememberedAndKeepsTheSheets) {
  const fs::path book_path = dir() / "支店.xlsx";
  lxw_workbook* book = workbook_new(book_path.string().c_str());
  lxw_worksheet* sales = workbook_add_worksheet(book, "売上");
  const char* rows[][2] = {{"支店", "品名"}, {"東京", "りんご"}, {"大阪", "みかん"}, {"東京", "なし"}};
  for (lxw_row_t r = 0; r < 4; ++r)
    for (lxw_col_t c = 0; c < 2; ++c) worksheet_write_string(sales, r, c, rows[r][c], nullptr);
  worksheet_write_string(workbook_add_worksheet(book, "集計"), 0, 0, "合計", nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

  auto* box = test::named_child<QCheckBox>(*window_, "keep_other_sheets");
  auto* run = test::named_child<QPushButton>(*window_, "run_button");
  ASSERT_TRUE(box && run);
  EXPECT_EQ(box->text(), "ほかのシートも残す");
  EXPECT_FALSE(box->isChecked());
  open(book_path);
  ASSERT_TRUE(box->isVisible());
  const QRect box_rect(box->mapTo(window_.get(), QPoint(0, 0)), box->size());
  const QRect run_rect(run->mapTo(window_.get(), QPoint(0, 0)), run->size());
  EXPECT_LT(box_rect.right(), run_rect.left());
  EXPECT_TRUE(run_rect.contains(run_rect.center().x(), box_rect.center().y())) << "not on the run button's row";

  const auto run_and_save = [&](const char* name) {
    open(book_path);
    select_first_line();  // 東京
    dialogs_->next_save_answer = dir() / name;
    window_->on_run();
    EXPECT_TRUE(dialogs_->boxes.empty());
    return sheet_names(dir() / name);
  };
  EXPECT_EQ(run_and_save("only.xlsx"), std::vector<std::string>{"売上"});

  box->click();
  // A new window, as at the next start, reads the same settings.
  window_ = std::make_unique<RowFilterApp>(UIConfig{}, dialogs_);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  box = test::named_child<QCheckBox>(*window_, "keep_other_sheets");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(run_and_save("all.xlsx"), (std::vector<std::string>{"売上", "集計"}));

  box->click();
  EXPECT_FALSE(RowFilterApp(UIConfig{}, dialogs_).findChild<QCheckBox*>("keep_other_sheets")->isChecked());
}

TEST_F(ResponsiveWindowTest, SaveDialogKeepsTheInputsExtensionAsWritten) {
  const fs::path upper = temp_.write("NUMS.CSV", "a,b\n1,2\n");
  open(upper);
  dialogs_->next_question_answer = false;
  window_->on_run();  // nothing selected: the question comes, answered no
  select_first_line();
  dialogs_->next_question_answer = true;  // deleting the only row: a header-only file, yes
  dialogs_->next_save_answer.reset();
  window_->on_run();
  ASSERT_EQ(dialogs_->save_requests.size(), 1u);
  EXPECT_EQ(dialogs_->save_requests[0].default_suffix, ".CSV");
  EXPECT_EQ(dialogs_->save_requests[0].initial_name, fs::path("NUMS_filtered.CSV"));
}

}  // namespace
}  // namespace sorvane
