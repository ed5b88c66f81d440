// Recipes in the window: 「条件を読み込む…」 chooses the recipe's column,
// values and mode and lists what differs in one dialog; 「条件を保存…」 saves
// the recipe of the run just made. The window and sorvane-cli, given the
// same file and recipe, write the same bytes (text table and workbook).

#include <gtest/gtest.h>

#include <zip.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <sstream>

#include "cli_app.h"
#include "files/data_io.h"
#include "files/recipe.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;

// April: 店 holds 渋谷, 梅田, 渋谷, an empty cell, 博多.
const std::string kApril = "番号,店,金額\n1,渋谷,100\n2,梅田,200\n3,渋谷,300\n4,,400\n5,博多,500\n";
// May: 札幌 is new (two rows), 博多 and the empty cell are gone.
const std::string kMay = "番号,店,金額\n6,渋谷,100\n7,札幌,200\n8,梅田,300\n9,札幌,400\n";

// Every part of a workbook but docProps/core.xml, whose creation time the
// writer stamps with the current second.
std::map<std::string, std::string> workbook_parts(const fs::path& path) {
  std::map<std::string, std::string> parts;
  int error = 0;
  zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY, &error);
  // An archive that cannot be opened gives an empty map. Two empty maps compare equal, so a test
  // that compares two books first asks for a sheet part by name.
  if (archive == nullptr) return parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (name == "docProps/core.xml") continue;
    // Opened with no flags, an entry reads back decompressed. With the parts keyed by name as
    // well, two books compare by what their parts hold, whatever the order or compression of the
    // entries in the archive.
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    std::string bytes;
    char buffer[4096];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    zip_fclose(file);
    parts[name] = bytes;
  }
  zip_close(archive);
  return parts;
}

// Drives a real window through its named widgets, with scripted answers standing in for the file
// and message dialogs, and runs the command line in the same process on the same temporary folder.
// The tests read files and widgets right after a click, so they count on the load or save having
// ended by the time click() returns.
class RecipeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
    window_->show();
    // A fatal failure in SetUp keeps the test body from running, so no test clicks in a window
    // that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  fs::path at(const char* name) const { return temp_ / name; }
  fs::path write(const char* name, const std::string& bytes) const { return temp_.write(name, bytes); }
  // Takes args by value, because the program name is put in front of them and the caller's list
  // must stay as it was. A nonzero exit code fails the test with the error text, but the test goes
  // on.
  int cli(std::vector<std::string> args) {
    args.insert(args.begin(), "sorvane-cli");
    std::ostringstream out, err;
    const int code = cli::run_cli(args, out, err, false);
    EXPECT_EQ(code, 0) << err.str();
    return code;
  }

  template <typename W>
  W* child(const char* name) const {
    return test::named_child<W>(*window_, name);
  }
  // The answer has to be in place before the click, which asks for the file at once. load_recipe()
  // uses the same next_open_answer, so each call sets it anew.
  void open(const fs::path& path) {
    dialogs_->next_open_answer = path;
    child<QPushButton>("file_button")->click();
  }
  void load_recipe(const fs::path& path) {
    dialogs_->next_open_answer = path;
    child<QPushButton>("load_recipe_button")->click();
  }
  void run(const fs::path& save_to) {
    dialogs_->next_save_answer = save_to;
    child<QPushButton>("run_button")->click();
  }
  // The ids number the chosen column's values in order of first appearance. In May's 店 column 渋谷
  // is 0, 札幌 is 1 and 梅田 is 2; toggle_group() takes the same numbers.
  std::vector<long long> selected() const { return window_->value_panel().selected_global_ids(); }

  // 「ほかのシートも残す」 is remembered: in this test's own settings file.
  test::PrivateSettings settings_;
  test::TempFolder temp_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  // Created in SetUp, after the settings file above is in place, and declared last, so it is
  // destroyed first, while the dialogs, the folder and the settings still exist.
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(RecipeWindowTest, ALoadedRecipeChoosesTellsTheDifferencesAndWritesWhatTheCliWrites) {
  const fs::path april = write("april.csv", kApril);
  const fs::path may = write("may.csv", kMay);
  const fs::path recipe = at("stores.sorvane.json");
  // April's recipe chooses three values: 渋谷, 博多 and, through --missing, the empty cells. May still
  // has only the first, which is what makes the differences below.
  cli({"filter", april.string(), "--column", "店", "--keep", "--value", "渋谷", "--value", "博多", "--missing",
       "--save-recipe", recipe.string()});

  open(may);
  EXPECT_FALSE(child<QPushButton>("save_recipe_button")->isEnabled()) << "no run yet";
  load_recipe(recipe);
  // back() is the recipe's dialog, since opening may.csv has already asked for a file once.
  ASSERT_EQ(dialogs_->open_titles.back(), "条件ファイルを選択");
  EXPECT_EQ(dialogs_->open_filters.back().front(), (FileFilter{"条件ファイル", "*.sorvane.json"}));
  EXPECT_EQ(child<QComboBox>("column_combo")->currentText(), "店");
  EXPECT_TRUE(child<QRadioButton>("mode_keep")->isChecked());
  EXPECT_EQ(selected(), (std::vector<long long>{0})) << "渋谷; 博多 and the empty cells are gone";
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "warning");
  EXPECT_EQ(dialogs_->boxes[0].title, "条件との違い");
  // 札幌 is in rows 7 and 9, hence one value and two rows. 梅田 is not mentioned: the recipe did not
  // choose it, but April had it, so it is neither new nor a chosen value gone missing.
  EXPECT_EQ(dialogs_->boxes[0].message,
            "条件ファイルと、このファイルの値に違いがあります。実行する前に選択を確かめてください。\n"
            "\n条件ファイルを作ったときになかった値（1 値・2 行）:\n"
            "  札幌 (2 件)\n"
            "「残す（選択値の行のみ）」なので、このままではこれらの行は保存されません。\n"
            "\n条件ファイルで選んだ値のうち、このファイルにない値（2 値）:\n"
            "  博多\n"
            "  (空欄)\n");

  run(at("window.csv"));
  cli({"filter", may.string(), "--recipe", recipe.string(), "--output", at("cli.csv").string(), "--save-recipe",
       at("cli.sorvane.json").string()});
  // May goes in with LF line ends and no byte order mark, and comes out with CRLF and a UTF-8
  // mark. The literal is compared as well as the CLI's file, so the two agreeing on a wrong text
  // would still fail.
  EXPECT_EQ(read_bytes(at("window.csv")), "\xEF\xBB\xBF番号,店,金額\r\n6,渋谷,100\r\n");
  EXPECT_EQ(read_bytes(at("window.csv")), read_bytes(at("cli.csv")));

  // The recipe of that run is the recipe the CLI saves from the same run.
  ASSERT_TRUE(child<QPushButton>("save_recipe_button")->isEnabled());
  dialogs_->next_save_answer = at("window.sorvane.json");
  child<QPushButton>("save_recipe_button")->click();
  EXPECT_EQ(dialogs_->save_requests.back().title, "条件の保存先を選択");
  // The proposed name comes from the input, may.csv, and not from the loaded stores.sorvane.json.
  EXPECT_EQ(dialogs_->save_requests.back().initial_name, fs::path("may.sorvane.json"));
  // Both carry the recipe's chosen values forward, those gone this month
  // too, though the lists cannot show them.
  EXPECT_EQ(read_recipe_file(at("cli.sorvane.json")).values, (std::vector<RecipeValue>{"渋谷", "博多", std::nullopt}));
  EXPECT_EQ(read_bytes(at("window.sorvane.json")), read_bytes(at("cli.sorvane.json")));
  EXPECT_EQ(child<QLabel>("status_label")->toolTip(),
            QStringLiteral("条件を保存しました：") + path_to_qstring(at("window.sorvane.json")));
}

// A loaded recipe is the condition of the run, also for the values this
// file lacks: a keep of values all gone keeps no row (after the question
// every such run asks), in the window as in sorvane-cli, and 「条件を保存…」
// keeps those values. A value chosen besides is added after the recipe's.
TEST_F(RecipeWindowTest, ARecipeOfValuesTheFileLacksStillAsksForThem) {
  const fs::path april = write("april.csv", kApril);
  const fs::path may = write("may.csv", kMay);
  // April's 博多 and empty cells are both absent from May. Keeping them leaves the header alone,
  // deleting them leaves all four rows, and keeping them with group 2 (梅田) chosen besides leaves
  // row 8. std::nullopt in recipe_values stands for the empty cells.
  const struct {
    const char* mode;
    std::optional<std::size_t> also_chosen;  // a group of May chosen in the lists after loading
    const char* question;                    // asked before the save, if anything
    const char* saved;
    std::vector<RecipeValue> recipe_values;
  } cases[] = {
      {"--keep",
       std::nullopt,
       "保存される行がありません。見出しだけのファイルを保存しますか？",
       "\xEF\xBB\xBF番号,店,金額\r\n",
       {"博多", std::nullopt}},
      {"--delete",
       std::nullopt,
       nullptr,
       "\xEF\xBB\xBF番号,店,金額\r\n6,渋谷,100\r\n7,札幌,200\r\n8,梅田,300\r\n9,札幌,400\r\n",
       {"博多", std::nullopt}},
      {"--keep", 2, nullptr, "\xEF\xBB\xBF番号,店,金額\r\n8,梅田,300\r\n", {"博多", std::nullopt, "梅田"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.also_chosen ? " and a choice" : ""));
    const fs::path recipe = at("gone.sorvane.json");
    cli({"filter", april.string(), "--column", "店", c.mode, "--value", "博多", "--missing", "--output",
         at("april_out.csv").string(), "--save-recipe", recipe.string()});
    // One window serves all the cases, so file and recipe are loaded again each time. The check
    // for an empty selection shows that the choice of an earlier case does not linger.
    open(may);
    load_recipe(recipe);
    EXPECT_TRUE(selected().empty());
    if (c.also_chosen) window_->value_panel().toggle_group(*c.also_chosen);
    // Loading the recipe may already have listed its differences in a box. Cleared here, the list
    // holds only what the run itself asks.
    dialogs_->boxes.clear();
    // Yes lets the header-only save go through. The cases without a question never use the answer,
    // as their empty box list shows.
    dialogs_->next_question_answer = true;
    run(at("window.csv"));
    if (c.question) {
      ASSERT_EQ(dialogs_->boxes.size(), 1u);
      EXPECT_EQ(dialogs_->boxes[0].message, c.question);
    } else {
      EXPECT_TRUE(dialogs_->boxes.empty());
    }
    dialogs_->next_save_answer = at("window.sorvane.json");
    child<QPushButton>("save_recipe_button")->click();
    EXPECT_EQ(read_recipe_file(at("window.sorvane.json")).values, c.recipe_values);
    EXPECT_EQ(read_bytes(at("window.csv")), c.saved);

    if (c.also_chosen) continue;  // the CLI has no lists to choose in
    cli({"filter", may.string(), "--recipe", recipe.string(), "--output", at("cli.csv").string(), "--save-recipe",
         at("cli.sorvane.json").string()});
    EXPECT_EQ(read_bytes(at("window.csv")), read_bytes(at("cli.csv")));
    EXPECT_EQ(read_bytes(at("window.sorvane.json")), read_bytes(at("cli.sorvane.json")));
  }
}

TEST_F(RecipeWindowTest, TheChoiceStaysTheUsersToChange) {
  const fs::path april = write("april.csv", kApril);
  const fs::path may = write("may.csv", kMay);
  const fs::path recipe = at("stores.sorvane.json");
  cli({"filter", april.string(), "--column", "店", "--delete", "--value", "梅田", "--save-recipe", recipe.string()});
  open(may);
  load_recipe(recipe);
  EXPECT_TRUE(child<QRadioButton>("mode_delete")->isChecked());
  ASSERT_EQ(selected(), (std::vector<long long>{2}));
  window_->value_panel().toggle_group(1);  // 札幌, new this month, deleted too
  run(at("window.csv"));
  // 梅田 from the recipe takes row 8 and 札幌, added by hand, takes rows 7 and 9, so row 6 alone is
  // left.
  EXPECT_EQ(read_bytes(at("window.csv")), "\xEF\xBB\xBF番号,店,金額\r\n6,渋谷,100\r\n");
}

TEST_F(RecipeWindowTest, ARecipesFormatIsOfferedFirstAndTheWindowWritesWhatTheCliWrites) {
  const fs::path april = write("april.csv", kApril);
  const fs::path may = write("may.csv", kMay);
  // format is what the CLI gets when it makes the recipe, label the file type the save dialog must
  // then have preselected, and name the file name it must propose. Only the tab separator turns
  // the extension into .tsv.
  const struct {
    std::vector<std::string> format;
    const char* label;
    const char* name;
  } cases[] = {
      {{"--encoding", "cp932", "--separator", "tab"}, "TSV Shift_JIS (Windows)", "may_filtered.tsv"},
      // Not in the dialog's list: added to it for this save.
      {{"--encoding", "euc-jp", "--separator", "semicolon"}, "CSV EUC-JP・セミコロン区切り", "may_filtered.csv"},
      {{"--same-format"}, "入力と同じ形式 (UTF-8・カンマ区切り)", "may_filtered.csv"},
      {{"--encoding", "utf-16"}, "CSV UTF-16", "may_filtered.csv"},
  };
  for (const auto& c : cases) {
    const fs::path recipe = at("stores.sorvane.json");
    std::vector<std::string> make{"filter",
                                  april.string(),
                                  "--column",
                                  "店",
                                  "--keep",
                                  "--value",
                                  "渋谷",
                                  "--output",
                                  at("april_out.csv").string(),
                                  "--save-recipe",
                                  recipe.string()};
    make.insert(make.end(), c.format.begin(), c.format.end());
    cli(make);
    open(may);
    load_recipe(recipe);
    // The scripted dialog takes the name and format the window proposes, so the file written below
    // is the window's own suggestion. It is switched off again after the run, because saving the
    // recipe needs next_save_answer.
    dialogs_->next_save_proposal = true;
    child<QPushButton>("run_button")->click();
    dialogs_->next_save_proposal = false;
    ASSERT_FALSE(dialogs_->save_requests.empty());
    // Saving the recipe further down adds another request, which can move the stored ones, so this
    // reference is read only before that click.
    const SaveFileRequest& request = dialogs_->save_requests.back();
    ASSERT_LT(request.selected_filter, request.filters.size());
    EXPECT_EQ(request.filters[request.selected_filter].label, c.label);
    EXPECT_EQ(request.initial_name, fs::path(c.name));

    const fs::path from_cli = at("cli.out");
    cli({"filter", may.string(), "--recipe", recipe.string(), "--output", from_cli.string(), "--save-recipe",
         at("cli.sorvane.json").string()});
    EXPECT_EQ(read_bytes(at(c.name)), read_bytes(from_cli)) << c.label;
    // Two empty results would also be equal, so the comparison above counts only if the CLI wrote
    // something.
    EXPECT_FALSE(read_bytes(from_cli).empty());

    // 「条件を保存…」 keeps the format of that run, as the CLI does.
    dialogs_->next_save_answer = at("window.sorvane.json");
    child<QPushButton>("save_recipe_button")->click();
    EXPECT_EQ(read_bytes(at("window.sorvane.json")), read_bytes(at("cli.sorvane.json"))) << c.label;
    // Three of the four cases write may_filtered.csv. With the file removed, no case can pass on
    // the output of the one before.
    fs::remove(at(c.name));
  }
}

TEST_F(RecipeWindowTest, TheSavedRecipeHasTheFormatTheUserChose) {
  const fs::path may = write("may.csv", kMay);
  open(may);
  // No recipe is loaded here and the input is UTF-8 with commas, so the Shift_JIS and tab expected
  // in the saved recipe can only come from the choice in the save dialog.
  window_->value_panel().toggle_group(0);
  dialogs_->next_save_proposal = true;
  dialogs_->next_save_filter = 4;  // TSV Shift_JIS (Windows)
  child<QPushButton>("run_button")->click();
  dialogs_->next_save_proposal = false;
  ASSERT_TRUE(dialogs_->boxes.empty());
  EXPECT_EQ(dialogs_->save_requests.back().filters[4].label, "TSV Shift_JIS (Windows)");
  EXPECT_TRUE(fs::exists(at("may_filtered.tsv")));
  dialogs_->next_save_answer = at("window.sorvane.json");
  child<QPushButton>("save_recipe_button")->click();
  EXPECT_EQ(read_recipe_file(at("window.sorvane.json")).output, (RecipeOutputFormat{"cp932", "tab", false}));
}

TEST_F(RecipeWindowTest, AWorkbookRoundTripWritesWhatTheCliWrites) {
  TableBuilder builder(2);
  builder.set_column_labels({Value(std::string("区分")), Value(std::int64_t{2024})});
  for (const char* text : {"A", "B", "A", "C"}) builder.column(0).append_text(text);
  // The fifth cell of 区分 is empty, which gives it the same five rows as the number column.
  builder.column(0).append_missing();
  for (int i = 0; i < 5; ++i) builder.column(1).append_floating(i * 1.5);
  const fs::path book = at("book.xlsx");
  save_dataframe(std::move(builder).build(), book, "excel");
  const fs::path recipe = at("book.sorvane.json");
  cli({"filter", book.string(), "--column", "区分", "--delete", "--value", "B", "--missing", "--output",
       at("first.xlsx").string(), "--save-recipe", recipe.string()});

  open(book);
  load_recipe(recipe);
  EXPECT_TRUE(dialogs_->boxes.empty()) << "the same file has no differences";
  run(at("window.xlsx"));
  cli({"filter", book.string(), "--recipe", recipe.string(), "--output", at("cli.xlsx").string()});
  const auto parts = workbook_parts(at("window.xlsx"));
  EXPECT_TRUE(parts.contains("xl/worksheets/sheet1.xml"));
  EXPECT_EQ(parts, workbook_parts(at("cli.xlsx")));
  // The rows are A, B, A, C and an empty one. Without B and the empty one, A, A and C remain.
  EXPECT_EQ(load_table_file(at("window.xlsx")).table.row_count(), 3u);
}

// A recipe made with the other sheets kept ticks the box: the window's run
// keeps them as the CLI does, and the recipe of that run says so again.
TEST_F(RecipeWindowTest, ARecipeKeepingTheOtherSheetsTicksTheBox) {
  // The book is opened where it lies, not copied, so every output and recipe of this test names a
  // path in the temporary folder.
  const fs::path book = fs::path(SORVANE_TEST_DATA) / ".." / ".." / "workbook" / "data" / "copy" / "sales.xlsx";
  const fs::path recipe = at("sales.sorvane.json");
  cli({"filter", book.string(), "--column", "支店", "--keep", "--value", "東京", "--keep-other-sheets", "--output",
       at("first.xlsx").string(), "--save-recipe", recipe.string()});

  open(book);
  // Off before the recipe is loaded, so the tick that follows can only come from the recipe.
  ASSERT_FALSE(child<QCheckBox>("keep_other_sheets")->isChecked());
  load_recipe(recipe);
  EXPECT_TRUE(child<QCheckBox>("keep_other_sheets")->isChecked());
  run(at("window.xlsx"));
  cli({"filter", book.string(), "--recipe", recipe.string(), "--output", at("cli.xlsx").string()});
  const auto parts = workbook_parts(at("window.xlsx"));
  EXPECT_TRUE(parts.contains("xl/worksheets/sheet2.xml")) << "the summary sheet stays";
  EXPECT_EQ(parts, workbook_parts(at("cli.xlsx")));

  dialogs_->next_save_answer = at("window.sorvane.json");
  child<QPushButton>("save_recipe_button")->click();
  EXPECT_TRUE(read_recipe_file(at("window.sorvane.json")).keep_other_sheets);
}

TEST_F(RecipeWindowTest, ARecipeTheFileCannotTakeIsRefusedAndChangesNothing) {
  const fs::path may = write("may.csv", kMay);
  // Well-formed JSON, but its column 支店 is not among May's headers, which have 店. The other recipe
  // is cut off after its first byte, so it already fails as JSON.
  const fs::path other = write("other.sorvane.json", R"({"version": 1, "column": {"header": "支店", "position": 2},
      "mode": "keep", "values": [], "output": {"encoding": "utf-8-sig", "separator": "comma", "same_as_input": false},
      "keep_other_sheets": false, "column_values": []})");
  const fs::path broken = write("broken.sorvane.json", "{");
  open(may);
  // A choice made beforehand, here the second value of 番号, lets the end of the test tell an
  // untouched window from one that was reset.
  window_->value_panel().toggle_group(1);
  const QString status = child<QLabel>("status_label")->toolTip();
  load_recipe(other);
  load_recipe(broken);
  ASSERT_EQ(dialogs_->boxes.size(), 2u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "error");
  EXPECT_EQ(dialogs_->boxes[0].title, "条件ファイルエラー");
  EXPECT_EQ(dialogs_->boxes[0].message,
            "条件の列「支店」（column.header）がこのファイルにありません（条件を作ったときは 2 列目）。");
  // The text is a single brace, so the reader fails at byte 2, just past its end.
  EXPECT_EQ(dialogs_->boxes[1].message, QStringLiteral("条件ファイル「") + path_to_qstring(broken) +
                                            QStringLiteral("」を使えません: JSON として読めません（2 バイト目）。"));
  EXPECT_EQ(selected(), (std::vector<long long>{1}));
  EXPECT_EQ(child<QComboBox>("column_combo")->currentText(), "番号");
  EXPECT_EQ(child<QLabel>("status_label")->toolTip(), status);
}

}  // namespace
}  // namespace sorvane
