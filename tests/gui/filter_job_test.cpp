// The whole filtering job driven through the real window and the scripted
// dialogs: opening a file, choosing a column, selecting values, running in
// either mode, saving, and every way a step can stop without changing what
// the window shows.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/done_dialog.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Only ever read from. The test that aims a save at its own input works on a copy instead.
const fs::path kSjisTable = fs::path(SORVANE_TEST_DATA) / "sjis_tab.tsv";
// Globals in one file are built from top to bottom, so kBom must stay above kHeader, and kAllRows
// below every row it joins.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = kBom + "区分,品名,数量\r\n";
// The fixture's rows as the writer gives them, by region.
const std::string kTokyo1 = "東京,りんご,3\r\n", kOsaka1 = "大阪,みかん,5\r\n", kFukuoka1 = "福岡,\"なし,大\",7\r\n",
                  kTokyo2 = "東京,ぶどう,2\r\n", kNagoya = "名古屋,りんご,1\r\n", kFukuoka2 = "福岡,もも,4\r\n",
                  kOsaka2 = "大阪,かき,6\r\n";
// The rows stand in the fixture's own order, since results are compared byte by byte and the
// writer keeps the input order.
const std::string kAllRows = kHeader + kTokyo1 + kOsaka1 + kFukuoka1 + kTokyo2 + kNagoya + kFukuoka2 + kOsaka2;

using test::read_bytes;
using test::write_bytes;

// A one-sheet workbook; numbers where a cell parses as one, else text.
void write_workbook(const fs::path& path, const std::vector<std::vector<std::string>>& rows) {
  // The file is not complete until workbook_close; up to then the cells belong to the open book.
  lxw_workbook* book = workbook_new(path.string().c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      const auto row = static_cast<lxw_row_t>(r);
      const auto col = static_cast<lxw_col_t>(c);
      char* end = nullptr;
      // strtod leaves end at the first character it could not read, so a cell is a number only if
      // end reached the terminator: "2024" does, "a" stops at once. An empty cell also has end on
      // the terminator, hence the check for empty below.
      const double number = std::strtod(cell.c_str(), &end);
      // Tested before the number, because strtod reads nothing from these words and they would be
      // written as text.
      if (cell == "TRUE" || cell == "FALSE") worksheet_write_boolean(sheet, row, col, cell == "TRUE", nullptr);
      else if (!cell.empty() && *end == '\0') worksheet_write_number(sheet, row, col, number, nullptr);
      else worksheet_write_string(sheet, row, col, cell.c_str(), nullptr);
    }
  }
  // Closing writes the file and frees the book, so book and sheet must not be used afterwards. A
  // failed assertion leaves this helper only; the calling test runs on.
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Everything a failed or cancelled step must leave as it was.
struct WindowState {
  // state() fills these by position, so a field added or moved here needs the same change there.
  QString file_label, status, combo_text;
  QStringList combo_items;
  std::vector<QStringList> lists;
  std::vector<long long> selected;
  std::optional<fs::path> file_path;
  std::optional<FileKind> file_type;
  std::size_t rows = 0, columns = 0;
  // Compared as an address, not by content; the lines on show are covered by lists.
  const std::vector<ValueGroup>* groups = nullptr;
  bool run_enabled = false;
  // Compares every field, so a new one joins the check on its own once state() fills it.
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// Gives each test a new window with scripted dialogs. A test sets the answer a dialog will give,
// clicks the real button, then reads the outcome from the widgets, from the records in dialogs_
// and from the files in temp_.
class FilterJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the window's configuration needs the relative path that write_png
    // returns.
    done_picture_ = folder_.write_png("done.png", 120, 60);
    // The window and the fixture share dialogs_, so answers set here reach the window and its
    // calls can be read back.
    window_ = std::make_unique<RowFilterApp>(
        UIConfig{.header_image_rel = "assets-none/absent.png", .done_image_rel = done_picture_}, dialogs_);
    window_->show();
    // Mouse clicks and the combo box's popup need a window that is really on screen. If this
    // fails, GoogleTest skips the test body but still runs TearDown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The override cursor belongs to the whole application and would carry over into later tests, so
  // it is checked after each one.
  void TearDown() override { EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "wait cursor left on"; }

  template <typename W>
  W* child(const char* name) const {
    // A missing child is recorded as a failure but still comes back as null, and the callers use
    // the pointer at once, so the name must match a widget's object name.
    return test::named_child<W>(*window_, name);
  }
  // Reads the tool tip, which the tests hold to the whole message, and not the label's visible
  // text.
  QString status() const { return child<QLabel>("status_label")->toolTip(); }
  // Values are dealt out across the lists in order of first appearance. With three lists, ids 0, 1
  // and 2 head lists 0, 1 and 2, and id 3 is the second line of list 0.
  QListView* list(std::size_t k) const { return window_->value_panel().value_listboxes().at(k); }
  QStringList lines(std::size_t k) const {
    QStringList out;
    const QListView* view = list(k);
    // Walks the model and not the visible lines, so lines scrolled out of view count too, and
    // filler lines appear as empty strings.
    for (int row = 0; row < view->model()->rowCount(); ++row)
      out << view->model()->index(row, view->modelColumn()).data().toString();
    return out;
  }
  std::vector<long long> selected() const { return window_->value_panel().selected_global_ids(); }

  void open(std::optional<fs::path> path) {
    // The answer must be set before the click, because click() runs the whole load before it
    // returns. A nullopt stands for a cancelled dialog.
    dialogs_->next_open_answer = std::move(path);
    child<QPushButton>("file_button")->click();
  }
  void click_line(std::size_t k, int line) {
    QListView* view = list(k);
    const QModelIndex index = view->model()->index(line, view->modelColumn());
    // visualRect is measured against the viewport, so a line outside it has to be scrolled in or
    // the click would miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  // Picks an entry from the combo box's list, as a user does.
  void choose_column(const QString& text) {
    QComboBox* combo = child<QComboBox>("column_combo");
    // findText takes the first exact match or gives -1, so columns sharing a label can be reached
    // only through the distinct texts the box shows.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // This only moves the highlight; the Return key below makes the choice.
    view->setCurrentIndex(view->model()->index(index, combo->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
  }
  void set_mode(const char* radio) { child<QRadioButton>(radio)->click(); }
  void run(std::optional<fs::path> save_to) {
    // Stays set for later runs too, so each run passes its own target; nullopt cancels the save
    // dialog.
    dialogs_->next_save_answer = std::move(save_to);
    child<QPushButton>("run_button")->click();
  }

  WindowState state() const {
    const QComboBox* combo = child<QComboBox>("column_combo");
    // Follows the field order of WindowState. The two empty braces are combo_items and lists, and
    // the two zeros are rows and columns, all completed below.
    WindowState s{child<QLabel>("file_label")->toolTip(),
                  status(),
                  combo->currentText(),
                  {},
                  {},
                  selected(),
                  window_->file_path(),
                  window_->file_type(),
                  0,
                  0,
                  &window_->value_groups(),
                  child<QPushButton>("run_button")->isEnabled()};
    for (int i = 0; i < combo->count(); ++i) s.combo_items << combo->itemText(i);
    for (std::size_t k = 0; k < window_->value_panel().value_listboxes().size(); ++k) s.lists.push_back(lines(k));
    // Without a loaded table both counts stay 0. The comma keeps the two assignments under the one
    // if.
    if (window_->df()) s.rows = window_->df()->row_count(), s.columns = window_->df()->column_count();
    return s;
  }

  // The fixture loaded, 大阪 and 福岡 selected (lists 1 and 2).
  void load_fixture_and_select() {
    open(kSjisTable);
    ASSERT_TRUE(dialogs_->boxes.empty());
    click_line(1, 0);
    click_line(2, 0);
    // Ids count the values by first appearance: 東京 is 0, 大阪 1, 福岡 2 and 名古屋 3.
    ASSERT_EQ(selected(), (std::vector<long long>{1, 2}));
  }

  // Holds the picture for the done dialog, whose path is given relative to the resource folder,
  // which temp_ is not.
  test::ResourceFolder folder_;
  std::string done_picture_;
  test::TempFolder temp_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  // Declared last so that it is destroyed first, while the folders and the dialogs it uses still
  // exist.
  std::unique_ptr<RowFilterApp> window_;
};

// Runs both modes on one selection: keeping writes 4 of the 7 rows and deleting writes the other
// 3, so together they must give back the whole table.
TEST_F(FilterJobTest, OpenKeepSaveThenDeleteSavesTheComplement) {
  const std::string input_before = read_bytes(kSjisTable);
  open(kSjisTable);

  ASSERT_EQ(dialogs_->open_titles, (std::vector<QString>{"CSV または Excel ファイルを選択"}));
  EXPECT_EQ(dialogs_->open_filters.front(),
            (std::vector<FileFilter>{{"CSV / Excel", "*.csv *.tsv *.txt *.xls *.xlsx *.xlsm"},
                                     {"CSV", "*.csv *.tsv *.txt"},
                                     {"Excel", "*.xls *.xlsx *.xlsm"},
                                     {"すべてのファイル", "*"}}));
  EXPECT_TRUE(dialogs_->boxes.empty());
  EXPECT_EQ(child<QLabel>("file_label")->toolTip(), QDir::toNativeSeparators(path_to_qstring(kSjisTable)));
  EXPECT_EQ(window_->file_type(), "csv");
  EXPECT_EQ(window_->df()->row_count(), 7u);
  const QComboBox* combo = child<QComboBox>("column_combo");
  EXPECT_TRUE(combo->isEnabled());
  EXPECT_EQ(combo->currentText(), "区分");
  EXPECT_EQ(state().combo_items, (QStringList{"区分", "品名", "数量"}));
  EXPECT_EQ(status(), "列「区分」内の値ごとに行をまとめました。");
  EXPECT_EQ(lines(0), (QStringList{"東京 (2 件)", "名古屋 (1 件)"}));
  // Four values over three lists make two lines in list 0, and the shorter lists are filled up
  // with an empty line to the same height.
  EXPECT_EQ(lines(1), (QStringList{"大阪 (2 件)", ""}));
  EXPECT_EQ(lines(2), (QStringList{"福岡 (2 件)", ""}));
  EXPECT_TRUE(child<QPushButton>("run_button")->isEnabled());

  click_line(1, 0);  // 大阪
  click_line(2, 0);  // 福岡
  set_mode("mode_keep");
  // The name ends in .tsv, yet the bytes expected below are comma-separated: the chosen filter
  // sets the format, not the extension.
  const fs::path kept = temp_ / "kept.tsv";
  run(kept);

  ASSERT_EQ(dialogs_->save_requests.size(), 1u);
  const SaveFileRequest& request = dialogs_->save_requests.front();
  EXPECT_EQ(request.title, "保存先を選択");
  EXPECT_EQ(request.initial_folder, kSjisTable.parent_path());
  // Proposed in the default format, comma-separated: a .csv name.
  EXPECT_EQ(request.initial_name, fs::path("sjis_tab_filtered.csv"));
  EXPECT_EQ(request.default_suffix, ".csv");
  EXPECT_EQ(request.filters.front(), (FileFilter{"CSV UTF-8 (BOM付き)・カンマ区切り", "*.csv *.txt"}));
  EXPECT_EQ(request.selected_filter, 0u);
  EXPECT_TRUE(dialogs_->boxes.empty());
  // The kept rows stay in input order and are not gathered by value: 大阪, 福岡, 福岡, 大阪.
  EXPECT_EQ(read_bytes(kept), kHeader + kOsaka1 + kFukuoka1 + kFukuoka2 + kOsaka2);
  EXPECT_EQ(status(), "保存しました：" + path_to_qstring(kept));

  ASSERT_EQ(dialogs_->completion_dialogs.size(), 1u);
  // Gives null both for a dialog of another class and for one already destroyed, hence the
  // assertion before it is used.
  const auto* done = qobject_cast<DoneDialog*>(dialogs_->completion_dialogs.front().data());
  ASSERT_NE(done, nullptr);
  // The scripted provider lets go of the dialog, so this parent is what deletes it.
  EXPECT_EQ(done->parent(), window_.get());
  EXPECT_EQ(done->windowTitle(), "完了");
  // Below the saved path: how many of the loaded rows the file holds.
  EXPECT_EQ(done->findChild<QLabel*>("done_message")->text(),
            "ファイルを保存しました。\n" + path_to_qstring(kept) +
                "\n7 行のうち 4 行を保存しました。\n形式: CSV UTF-8 (BOM付き)・カンマ区切り");
  EXPECT_EQ(done->save_path(), kept);
  ASSERT_TRUE(done->image().has_value());
  // The picture written in SetUp is 120 x 60; the dialog holds it as 84 x 84.
  EXPECT_EQ(done->image()->size(), QSize(84, 84));
  EXPECT_EQ(done->palette().color(QPalette::Window), QColor("#1f1f1f"));
  EXPECT_EQ(done->windowModality(), Qt::ApplicationModal);

  // The table and the selections stay, so the other mode saves the rest.
  EXPECT_EQ(selected(), (std::vector<long long>{1, 2}));
  set_mode("mode_delete");
  const fs::path deleted = temp_ / "deleted.csv";
  run(deleted);
  EXPECT_EQ(read_bytes(deleted), kHeader + kTokyo1 + kTokyo2 + kNagoya);
  EXPECT_EQ(status(), "保存しました：" + path_to_qstring(deleted));
  EXPECT_EQ(dialogs_->completion_dialogs.size(), 2u);
  EXPECT_EQ(read_bytes(kSjisTable), input_before);
}

// Sets no mode, so it relies on the window starting in delete mode. The four clicks select all
// four values, which leaves no row to save.
TEST_F(FilterJobTest, DeletingEveryValueSavesTheHeaderOnly) {
  open(kSjisTable);
  click_line(0, 0);
  click_line(0, 1);
  click_line(1, 0);
  click_line(2, 0);
  const fs::path out = temp_ / "none.csv";
  // Asked first; no writes nothing.
  run(out);
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "question");
  EXPECT_EQ(dialogs_->boxes[0].message, "保存される行がありません。見出しだけのファイルを保存しますか？");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(dialogs_->completion_dialogs.empty());

  // The scripted answer is no until changed, which is why the first run stopped at the question.
  dialogs_->next_question_answer = true;
  run(out);
  EXPECT_EQ(read_bytes(out), kHeader);
  EXPECT_EQ(dialogs_->completion_dialogs.size(), 1u);
}

// Each of these stops before anything is loaded and keeps the window as it was.
TEST_F(FilterJobTest, CancelledFailedAndEmptyLoadsKeepThePreviousState) {
  load_fixture_and_select();
  const WindowState before = state();

  const fs::path empty_file = temp_ / "empty.csv";
  write_bytes(empty_file, "");
  const fs::path header_only = temp_ / "header.csv";
  // A header without rows counts as empty, just as a file of zero bytes does.
  write_bytes(header_only, "a,b\n");
  const fs::path header_only_book = temp_ / "header.xlsx";
  write_workbook(header_only_book, {{"a", "b"}});
  const fs::path absent = temp_ / "absent.csv";

  // Takes the expected text from the loader itself, so the test checks that the window passes it
  // on without fixing its wording. If the load did not throw, the empty string returned here fails
  // the isEmpty check below.
  const auto load_failure = [](const fs::path& path) {
    try {
      load_dataframe(path);
    } catch (const std::exception& failure) {
      return QString::fromUtf8(failure.what());
    }
    return QString();
  };
  const struct {
    const char* name;
    std::optional<fs::path> path;
    // A nullopt means that no box may appear, as for a cancelled dialog.
    std::optional<test::AskedBox> box;
  } cases[] = {
      {"cancelled", std::nullopt, std::nullopt},
      {"absent", absent, test::AskedBox{"error", "読み込みエラー", load_failure(absent)}},
      {"zero bytes", empty_file, test::AskedBox{"warning", "空のファイル", "読み込んだファイルは空でした。"}},
      {"header only", header_only, test::AskedBox{"warning", "空のファイル", "読み込んだファイルは空でした。"}},
      {"header-only workbook", header_only_book,
       test::AskedBox{"warning", "空のファイル", "読み込んだファイルは空でした。"}},
  };
  for (const auto& c : cases) {
    // Records pile up from one call to the next, so each case starts from none.
    dialogs_->boxes.clear();
    open(c.path);
    if (c.box) {
      ASSERT_EQ(dialogs_->boxes.size(), 1u) << c.name;
      EXPECT_EQ(dialogs_->boxes[0].kind, c.box->kind) << c.name;
      EXPECT_EQ(dialogs_->boxes[0].title, c.box->title) << c.name;
      EXPECT_FALSE(dialogs_->boxes[0].message.isEmpty()) << c.name;
      EXPECT_EQ(dialogs_->boxes[0].message, c.box->message) << c.name;
    } else {
      EXPECT_TRUE(dialogs_->boxes.empty()) << c.name;
    }
    // Only the status line changes, and only where a load was tried: it no
    // longer tells of the step before.
    WindowState after = state();
    // Cancelling is not an attempt to load, so it leaves the earlier status in place.
    EXPECT_EQ(after.status, c.box ? QString("ファイルを読み込めませんでした。") : before.status) << c.name;
    // The status was checked on its own; putting the old one back lets a single comparison cover
    // all the rest.
    after.status = before.status;
    EXPECT_TRUE(after == before) << c.name;
    // Checked per case, since TearDown sees only the state after the last one.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
  }
}

// With nothing selected, a yes saves the whole table in both modes, although keep mode taken
// literally would save no rows.
TEST_F(FilterJobTest, NothingSelectedAsksAndYesSavesEveryRowInEitherMode) {
  open(kSjisTable);
  const QString before = status();
  const struct {
    const char* mode;
    bool answer;
    const char* file;
  } cases[] = {{"mode_delete", false, "no.csv"},
               {"mode_keep", false, "no_keep.csv"},
               {"mode_keep", true, "yes_keep.csv"},
               {"mode_delete", true, "yes_delete.csv"}};
  for (const auto& c : cases) {
    dialogs_->boxes.clear();
    dialogs_->save_requests.clear();
    dialogs_->next_question_answer = c.answer;
    set_mode(c.mode);
    const fs::path out = temp_ / c.file;
    run(out);
    ASSERT_EQ(dialogs_->boxes.size(), 1u) << c.file;
    EXPECT_EQ(dialogs_->boxes[0].kind, "question");
    EXPECT_EQ(dialogs_->boxes[0].title, "確認");
    EXPECT_EQ(dialogs_->boxes[0].message, "値が選択されていません。\n全行そのままで保存しますか？");
    if (c.answer) {
      EXPECT_EQ(dialogs_->save_requests.size(), 1u) << c.file;
      EXPECT_EQ(read_bytes(out), kAllRows) << c.file;
    } else {
      EXPECT_TRUE(dialogs_->save_requests.empty()) << c.file;
      EXPECT_FALSE(fs::exists(out)) << c.file;
      EXPECT_EQ(status(), before) << c.file;
    }
  }
  // One for each yes; this record is not cleared between cases.
  EXPECT_EQ(dialogs_->completion_dialogs.size(), 2u);
}

TEST_F(FilterJobTest, ASelectedFillerLineAloneCountsAsNothingSelected) {
  open(kSjisTable);
  click_line(1, 1);  // the empty line below 大阪
  run(std::nullopt);
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].title, "確認");
}

TEST_F(FilterJobTest, CancellingTheSaveDialogWritesAndShowsNothing) {
  load_fixture_and_select();
  const WindowState before = state();
  // The save dialog is asked for once and gives no path; even the status line must stay as it was.
  run(std::nullopt);
  EXPECT_EQ(dialogs_->save_requests.size(), 1u);
  EXPECT_TRUE(dialogs_->boxes.empty());
  EXPECT_TRUE(dialogs_->completion_dialogs.empty());
  EXPECT_TRUE(state() == before);
}

TEST_F(FilterJobTest, AFailedWriteSaysSoOnceAndTheStatusLineSaysNothingWasSaved) {
  // The input is a copy, so that a write that should be refused could do no harm.
  const fs::path input = temp_ / "input.tsv";
  fs::copy_file(kSjisTable, input);
  const std::string input_bytes = read_bytes(input);
  open(input);
  click_line(1, 0);
  const WindowState before = state();

  const struct {
    const char* name;
    fs::path target;
  } cases[] = {{"missing folder", temp_ / "no-such-folder/out.csv"}, {"the input file", input}};
  // Both targets must fail alike: one folder does not exist, and the other path is the file the
  // table was loaded from.
  for (const auto& c : cases) {
    dialogs_->boxes.clear();
    run(c.target);
    ASSERT_EQ(dialogs_->boxes.size(), 1u) << c.name;
    EXPECT_EQ(dialogs_->boxes[0].kind, "error");
    EXPECT_EQ(dialogs_->boxes[0].title, "保存エラー");
    const QString message = dialogs_->boxes[0].message;
    EXPECT_TRUE(message.startsWith("保存に失敗しました: ")) << message.toStdString();
    // Counts the prefix to make sure that it is not put on twice on the way from the writer to the
    // box.
    EXPECT_EQ(message.count("保存に失敗しました"), 1) << message.toStdString();
    EXPECT_GT(message.size(), QString("保存に失敗しました: ").size()) << "the writer's complaint follows";
    WindowState after = state();
    EXPECT_EQ(after.status, "保存できませんでした。ファイルは保存されていません。") << c.name;
    after.status = before.status;
    EXPECT_TRUE(after == before) << c.name;
    EXPECT_TRUE(dialogs_->completion_dialogs.empty());
  }
  EXPECT_EQ(read_bytes(input), input_bytes);
  // A failed save must not leave a newly made folder behind.
  EXPECT_FALSE(fs::exists(temp_ / "no-such-folder"));
}

TEST_F(FilterJobTest, RunWithoutAFileWarns) {
  // Calls the slot directly, so its own check is tested whatever state the button is in.
  window_->on_run();
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "warning");
  EXPECT_EQ(dialogs_->boxes[0].title, "警告");
  EXPECT_EQ(dialogs_->boxes[0].message, "先にファイルを読み込んでください。");
  EXPECT_TRUE(dialogs_->save_requests.empty());
}

TEST_F(FilterJobTest, ChoosingAColumnRegroupsAndClearsTheSelection) {
  load_fixture_and_select();
  // The new column has six values, two per list. Ids are positions in the current grouping, so the
  // old 1 and 2 would now mean other values and have to be dropped.
  choose_column("品名");
  EXPECT_EQ(status(), "列「品名」内の値ごとに行をまとめました。");
  EXPECT_EQ(lines(0), (QStringList{"りんご (2 件)", "ぶどう (1 件)"}));
  EXPECT_EQ(lines(1), (QStringList{"みかん (1 件)", "もも (1 件)"}));
  // The comma was inside quotes in the table, so this is one value.
  EXPECT_EQ(lines(2), (QStringList{"なし,大 (1 件)", "かき (1 件)"}));
  EXPECT_TRUE(selected().empty());

  // The same column again keeps the lists and what was selected.
  click_line(0, 0);
  // The same address afterwards, together with the kept selection, shows that the repeated choice
  // did not regroup.
  const auto* groups_before = &window_->value_groups();
  choose_column("品名");
  EXPECT_EQ(selected(), (std::vector<long long>{0}));
  EXPECT_EQ(&window_->value_groups(), groups_before);

  // Typed text that names no column is no choice, and the box goes back to
  // the column shown.
  QLineEdit* field = child<QComboBox>("column_combo")->lineEdit();
  // With everything selected, the insert replaces the old text instead of adding to it.
  field->selectAll();
  field->insert("日付");  // as typed (keyClicks takes ASCII only)
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(status(), "列「品名」内の値ごとに行をまとめました。");
  EXPECT_EQ(selected(), (std::vector<long long>{0}));
  EXPECT_EQ(child<QComboBox>("column_combo")->currentText(), "品名");

  // Typed text naming a column exactly chooses it; the summary says what the
  // change dropped.
  field->selectAll();
  field->insert("数量");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(status(), "列「数量」内の値ごとに行をまとめました。");
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(
      child<QLabel>("choice_summary_label")->text().endsWith("列「品名」で選んでいた 1 値の選択は解除されました。"))
      << child<QLabel>("choice_summary_label")->text().toStdString();

  // Names that match no column do nothing.
  window_->on_column_changed("存在しない列");
  EXPECT_EQ(status(), "列「数量」内の値ごとに行をまとめました。");
  EXPECT_TRUE(dialogs_->boxes.empty());
}

TEST_F(FilterJobTest, AWorkbookWithANumberHeaderIsGroupedAndSavedAsAWorkbook) {
  const fs::path book = temp_ / "book.xlsx";
  // write_workbook stores the header 2024 as a number, so the column label is not text; the box
  // still has to show it and find it again.
  write_workbook(book, {{"2024", "名前"}, {"1", "a"}, {"2", "b"}, {"1", "c"}});
  open(book);
  ASSERT_TRUE(dialogs_->boxes.empty());
  EXPECT_EQ(window_->file_type(), "excel");
  EXPECT_EQ(state().combo_items, (QStringList{"2024", "名前"}));
  EXPECT_EQ(status(), "列「2024」内の値ごとに行をまとめました。");
  EXPECT_EQ(lines(0), (QStringList{"1 (2 件)"}));

  choose_column("名前");
  EXPECT_EQ(lines(0), (QStringList{"a (1 件)"}));
  choose_column("2024");
  EXPECT_EQ(status(), "列「2024」内の値ごとに行をまとめました。");
  EXPECT_EQ(lines(0), (QStringList{"1 (2 件)"}));
  EXPECT_EQ(lines(1), (QStringList{"2 (1 件)"}));

  click_line(0, 0);
  set_mode("mode_keep");
  const fs::path out = temp_ / "kept.xlsx";
  run(out);
  ASSERT_EQ(dialogs_->save_requests.size(), 1u);
  EXPECT_EQ(dialogs_->save_requests[0].initial_name, fs::path("book_filtered.xlsx"));
  EXPECT_EQ(dialogs_->save_requests[0].default_suffix, ".xlsx");
  EXPECT_EQ(dialogs_->save_requests[0].filters, SAVE_FILETYPES_EXCEL);
  // The streamed message is evaluated only when the assertion fails, so boxes[0] is not touched
  // while the list is empty.
  ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes[0].message.toStdString();

  // A workbook is checked by loading it back and comparing cells, not bytes.
  const auto [saved, kind] = load_dataframe(out);
  EXPECT_EQ(kind, "excel");
  ASSERT_EQ(saved.row_count(), 2u);
  EXPECT_EQ(text_form(saved.column_labels()[0]), "2024");
  // cell takes the column first and then the row: this is column 1, row 0.
  EXPECT_EQ(text_form(saved.cell(1, 0)), "a");
  EXPECT_EQ(text_form(saved.cell(1, 1)), "c");
}

TEST_F(FilterJobTest, BooleansAreListedAndDeletedApartFromOneAndZero) {
  // A checkbox column: TRUE is never shown as 「1」, and deleting 「1」
  // leaves the TRUE rows.
  const fs::path book = temp_ / "checks.xlsx";
  // Four groups by first appearance: 1, TRUE, 0, FALSE. The fourth returns to list 0, and the
  // second column numbers the rows so that the survivors can be told.
  write_workbook(book, {{"確認", "番号"}, {"1", "1"}, {"TRUE", "2"}, {"0", "3"}, {"FALSE", "4"}, {"TRUE", "5"}});
  open(book);
  ASSERT_TRUE(dialogs_->boxes.empty());
  EXPECT_EQ(lines(0), (QStringList{"1 (1 件)", "FALSE (1 件)"}));
  EXPECT_EQ(lines(1), (QStringList{"TRUE (2 件)", ""}));
  EXPECT_EQ(lines(2), (QStringList{"0 (1 件)", ""}));

  click_line(0, 0);  // 1
  set_mode("mode_delete");
  const fs::path out = temp_ / "rest.xlsx";
  run(out);
  ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes[0].message.toStdString();
  const auto [saved, kind] = load_dataframe(out);
  ASSERT_EQ(saved.row_count(), 4u);
  EXPECT_EQ(text_form(saved.cell(0, 0)), "TRUE");
  // The text "TRUE" would pass the check above as well; the kind shows that the cell was saved as
  // a real boolean.
  EXPECT_EQ(saved.cell(0, 0).kind(), CellKind::Boolean);
  EXPECT_EQ(text_form(saved.cell(1, 3)), "5");
}

TEST_F(FilterJobTest, ColumnsSharingALabelAreToldApartAndChosenByPosition) {
  // Two columns labelled 区分: the box tells them apart, and choosing the
  // second groups and filters the third column, never the first.
  const fs::path table = temp_ / "twice.csv";
  // Plain UTF-8 without a byte order mark and with bare line feeds; the saved file has the mark
  // and CRLF.
  write_bytes(table, "区分,品名,区分\n東京,りんご,A\n大阪,みかん,B\n東京,ぶどう,B\n");
  open(table);
  ASSERT_TRUE(dialogs_->boxes.empty());
  EXPECT_EQ(state().combo_items, (QStringList{"区分", "品名", "区分 (2)"}));
  EXPECT_EQ(lines(0), (QStringList{"東京 (2 件)"}));

  choose_column("区分 (2)");
  EXPECT_EQ(status(), "列「区分 (2)」内の値ごとに行をまとめました。");
  EXPECT_EQ(lines(0), (QStringList{"A (1 件)"}));
  EXPECT_EQ(lines(1), (QStringList{"B (2 件)"}));

  click_line(1, 0);  // B
  set_mode("mode_keep");
  const fs::path out = temp_ / "kept.csv";
  run(out);
  ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes[0].message.toStdString();
  // The header keeps the label 区分 as it was in the input; the added (2) is for display only. A hex
  // escape takes in every hex digit after it, so a header starting with one would need a split
  // literal here.
  EXPECT_EQ(read_bytes(out), "\xEF\xBB\xBF区分,品名,区分\r\n大阪,みかん,B\r\n東京,ぶどう,B\r\n");

  choose_column("区分");
  EXPECT_EQ(lines(0), (QStringList{"東京 (2 件)"}));
}

}  // namespace
}  // namespace sorvane
