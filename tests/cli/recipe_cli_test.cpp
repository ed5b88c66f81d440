// Recipes on the command line: --save-recipe, --recipe on one file and on
// several, what --dry-run and --strict report, and the refusal of bad
// recipes with no output left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "files/data_io.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "table/table.h"

namespace fs = std::filesystem;
using nlohmann::json;
using sorvane::test::read_bytes;

namespace {

// What one in-process run leaves behind. The two streams are kept apart because results go to out
// and notes or reasons to err. The tests meet four codes: 0 for success, 1 for a failed file or
// recipe, 2 for options that do not fit together, and 3 when --strict finds a difference.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// UTF-8 byte order mark. The inputs below start without it, while the CSV outputs start with it
// because utf-8-sig is what these runs record as their encoding. Expected outputs therefore add it
// in front.
const std::string kBom = "\xEF\xBB\xBF";

// April's export: 店 holds 渋谷, 梅田, 渋谷, an empty cell and 博多.
const std::string kApril =
    "番号,店,金額\n"
    "1,渋谷,100\n"
    "2,梅田,200\n"
    "3,渋谷,300\n"
    "4,,400\n"
    "5,博多,500\n";

// May's: a new store 札幌 (two rows), 博多 gone, no empty cell.
const std::string kMay =
    "番号,店,金額\n"
    "6,渋谷,100\n"
    "7,札幌,200\n"
    "8,梅田,300\n"
    "9,札幌,400\n";

// gtest builds a fresh fixture for each test, so fixed names such as april.csv cannot clash
// between tests. Within one test they are shared, and a later write takes the place of an earlier
// one.
class RecipeCliTest : public ::testing::Test {
 protected:
  // Takes the arguments by value so that the program name can go in front, as in argv. Callers
  // start with the subcommand.
  Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), "sorvane-cli");
    std::ostringstream out, err;
    const int code = sorvane::cli::run_cli(args, out, err, false);
    return {code, out.str(), err.str()};
  }
  // Builds a path without creating anything, so it also serves for outputs that must not exist and
  // for inputs that are deliberately absent.
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the bytes as given and returns the full path. The bad-recipe test relies on a second
  // write under the same name replacing the first.
  std::string file(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes).string(); }

  // A recipe saved from a run by flags on April's file.
  std::string april_recipe(const std::vector<std::string>& choice) {
    // Besides the recipe, this leaves april.csv and, as no --output is given, april_filtered.csv
    // in the folder. A test that compares folder entries has to take its first listing after this
    // call.
    const std::string april = file("april.csv", kApril);
    std::vector<std::string> args = {"filter", april, "--column", "店", "--save-recipe", at("stores.sorvane.json")};
    args.insert(args.end(), choice.begin(), choice.end());
    const Outcome r = run(args);
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // string. After a failed save the caller carries on with the path and fails there too.
    EXPECT_EQ(r.code, 0) << r.err;
    return at("stores.sorvane.json");
  }

  sorvane::test::TempFolder dir_;
};

// Turns a file into rows of text, labels first, so that two workbooks can be compared by content.
// Their bytes may differ even when the cells agree.
std::vector<std::vector<std::string>> table_texts(const fs::path& path) {
  const sorvane::LoadResult loaded = sorvane::load_table_file(path);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> labels;
  for (const auto& label : loaded.table.column_labels()) labels.push_back(sorvane::text_form(label));
  rows.push_back(labels);
  for (std::size_t r = 0; r < loaded.table.row_count(); ++r) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < loaded.table.column_count(); ++c) {
      // The column index comes first, then the row. A missing cell gets a marker so that it does
      // not compare equal to an empty text.
      const auto cell = loaded.table.cell(c, r);
      row.push_back(cell.is_missing() ? "<missing>" : sorvane::text_form(cell));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(RecipeCliTest, SaveRecipeRecordsTheRunAndTheColumnsValues) {
  const std::string recipe = april_recipe({"--delete", "--value", "梅田", "--missing"});
  // Comparing parsed values ignores key order and spacing, but array order still counts.
  // column_values lists each distinct value once in order of first appearance: 渋谷 fills rows 1 and
  // 3 but is listed once, and the empty cell becomes null. position counts from 1, and --missing
  // adds the null in values.
  EXPECT_EQ(json::parse(read_bytes(recipe)), json::parse(R"({
    "version": 1,
    "column": {"header": "店", "position": 2},
    "mode": "delete",
    "values": ["梅田", null],
    "output": {"encoding": "utf-8-sig", "separator": "comma", "same_as_input": false},
    "keep_other_sheets": false,
    "column_values": ["渋谷", "梅田", null, "博多"]
  })"));
  EXPECT_TRUE(fs::exists(at("april_filtered.csv"))) << "the filter itself ran";
}

TEST_F(RecipeCliTest, ARecipeRunWritesWhatItsFlagsWrite) {
  const std::string recipe = april_recipe({"--keep", "--value", "渋谷", "--value", "博多", "--missing"});
  const std::string by_flags = read_bytes(at("april_filtered.csv"));
  // Without this removal, the comparison below could read the flags' own output again and pass
  // even if the recipe run wrote nothing.
  fs::remove(at("april_filtered.csv"));
  const Outcome r = run({"filter", at("april.csv"), "--recipe", recipe});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "5 行を読み込み、4 行を書き出しました：" + at("april_filtered.csv") + "\n");
  EXPECT_EQ(read_bytes(at("april_filtered.csv")), by_flags);
  // Pins the shared result to literal bytes, since two runs could agree and both be wrong. Only 梅田
  // is dropped, so 4 of 5 rows remain; the empty cell stays empty, and the input's LF endings come
  // out as CRLF.
  EXPECT_EQ(by_flags, kBom + "番号,店,金額\r\n1,渋谷,100\r\n3,渋谷,300\r\n4,,400\r\n5,博多,500\r\n");
}

TEST_F(RecipeCliTest, AWorkbookRoundTripKeepsItsColumnByTextForm) {
  // The openpyxl workbook of cli_test: 金額 holds numbers, one label is the number 100000.
  const fs::path workbook = dir_ / "values.xlsx";
  // The default output lands beside its input, so working on a copy keeps the test data folder
  // unchanged.
  fs::copy_file(fs::path(SORVANE_TEST_DATA) / "values_openpyxl.xlsx", workbook);
  // The values are typed as text but have to match numeric cells. The explicit --output keeps this
  // result apart from values_filtered.xlsx, the default name that the recipe run uses next.
  const Outcome saved =
      run({"filter", workbook.string(), "--column", "金額", "--delete", "--value", "500000", "--value", "0.0001",
           "--output", at("by_flags.xlsx"), "--save-recipe", at("amounts.sorvane.json")});
  ASSERT_EQ(saved.code, 0) << saved.err;
  const Outcome again = run({"filter", workbook.string(), "--recipe", at("amounts.sorvane.json")});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.err, "");
  // Five rows less the two whose 金額 is 500000 or 0.0001 leave three, which shows that both numbers
  // were matched from the recipe.
  EXPECT_EQ(again.out, "5 行を読み込み、3 行を書き出しました：" + at("values_filtered.xlsx") + "\n");
  EXPECT_EQ(table_texts(at("values_filtered.xlsx")), table_texts(at("by_flags.xlsx")));
  EXPECT_EQ(sorvane::load_table_file(at("values_filtered.xlsx")).sheet_name, "売上明細");
}

// The recipe knows 渋谷, 梅田, missing and 博多, so 札幌 is new in May, and the chosen 博多 is gone.
// Deleting removes only chosen values, so all four rows stay; keeping writes only chosen values,
// so none do. April's missing value is absent from May too but gets no note, because it was not
// chosen.
TEST_F(RecipeCliTest, NewAndMissingValuesAreToldAndTheModeDecidesTheirRows) {
  const std::string may = file("may.csv", kMay);
  const struct {
    std::vector<std::string> choice;
    std::string rows;
    std::string unseen_note;
  } cases[] = {
      {{"--delete", "--value", "博多"},
       "6,渋谷,100\r\n7,札幌,200\r\n8,梅田,300\r\n9,札幌,400\r\n",
       "注意: 条件ファイルにない値「札幌」（2 行）があります。削除するモードなので残しました。\n"},
      {{"--keep", "--value", "博多"},
       "",
       "注意: 条件ファイルにない値「札幌」（2 行）があります。残すモードなので書き出していません。\n"},
  };
  for (const auto& c : cases) {
    // Each case saves over the previous recipe at the same path, so it must be run before the next
    // one is made.
    const std::string recipe = april_recipe(c.choice);
    const Outcome r = run({"filter", may, "--recipe", recipe});
    // Differences alone are notes and leave the code at 0; --strict is what turns them into 3.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, c.unseen_note + "注意: 条件ファイルで選んだ値「博多」は列「店」にありません。\n");
    // With no row left, the file is still written and holds just the header.
    EXPECT_EQ(read_bytes(at("may_filtered.csv")), kBom + "番号,店,金額\r\n" + c.rows);
  }
}

TEST_F(RecipeCliTest, DryRunPrintsWhatARunWouldDoAndWritesNothing) {
  const std::string recipe = april_recipe({"--keep", "--value", "渋谷", "--value", "博多", "--missing"});
  const std::string may = file("may.csv", kMay);
  // Listed after the recipe and May's file exist, so whatever appears later can only come from the
  // dry runs. The check at the end covers all three of them.
  const auto before = dir_.entries();
  for (const bool strict : {false, true}) {
    std::vector<std::string> args = {"filter", may, "--recipe", recipe, "--dry-run"};
    if (strict) args.push_back("--strict");
    const Outcome r = run(args);
    // --strict changes the code but not the report. The differences that a real run would note on
    // err are carried by the JSON instead, so err stays empty. Of May's rows only number 6, 渋谷, is
    // kept, hence one row written; 博多 and null are chosen but absent.
    EXPECT_EQ(r.code, strict ? 3 : 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Paths go in as JSON strings: Windows' hold backslashes.
    json expected = json::parse(R"({"file": "", "output": "", "mode": "keep", "rows_read": 4, "rows_written": 1,
        "unseen_values": [{"value": "札幌", "count": 2}], "missing_values": ["博多", null]})");
    expected["file"] = may;
    expected["output"] = at("may_filtered.csv");
    EXPECT_EQ(json::parse(r.out), expected);
    // The parse above would accept a report spread over several lines, so the line count is
    // checked separately.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line";
  }
  // Without a recipe it reports the rows and the values that name nothing.
  const Outcome flags = run({"filter", may, "--column", "店", "--delete", "--value", "那覇", "--dry-run"});
  ASSERT_EQ(flags.code, 0) << flags.err;
  const json report = json::parse(flags.out);
  EXPECT_EQ(report.at("rows_written"), 4);
  // With flags there is no recorded list of values to compare with, so nothing counts as unseen.
  // 那覇 matches no cell, so deleting it leaves all four rows.
  EXPECT_EQ(report.at("unseen_values"), json::array());
  EXPECT_EQ(report.at("missing_values"), json({"那覇"}));
  EXPECT_EQ(dir_.entries(), before);
}

TEST_F(RecipeCliTest, StrictWritesNothingWhenTheValuesDiffer) {
  const std::string recipe = april_recipe({"--delete", "--value", "梅田"});
  const std::string may = file("may.csv", kMay);
  const Outcome differs = run({"filter", may, "--recipe", recipe, "--strict"});
  EXPECT_EQ(differs.code, 3);
  // The refusal goes to out in place of the row counts, while the note that names the differing
  // value stays on err.
  EXPECT_EQ(differs.out, "条件ファイルとの違いがあるため書き出しませんでした：" + may + "\n");
  EXPECT_NE(differs.err.find("「札幌」（2 行）"), std::string::npos) << differs.err;
  EXPECT_FALSE(fs::exists(at("may_filtered.csv")));

  // Only new values, with nothing chosen gone, are a difference too; the same values are not.
  const std::string june = file("june.csv", "番号,店,金額\n10,梅田,1\n11,渋谷,2\n12,,3\n13,博多,4\n");
  // June has the recipe's four values in another order, with 渋谷 once instead of twice. Neither
  // order nor count is a difference, so the run succeeds and drops only 梅田.
  const Outcome same = run({"filter", june, "--recipe", recipe, "--strict"});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(read_bytes(at("june_filtered.csv")), kBom + "番号,店,金額\r\n11,渋谷,2\r\n12,,3\r\n13,博多,4\r\n");
}

TEST_F(RecipeCliTest, SeveralFilesGetOneLineEachAndAFailureFailsTheWhole) {
  const std::string recipe = april_recipe({"--delete", "--value", "梅田"});
  const std::string may = file("may.csv", kMay);
  const std::string no_store = file("other.csv", "番号,支店\n1,渋谷\n");
  const std::string gone = at("gone.csv");
  // The two failing files stand second and last, so may.csv shows that work goes on after a
  // failure. The result lines follow the order of the arguments.
  const Outcome r = run({"filter", "--recipe", recipe, at("april.csv"), no_store, may, gone});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "5 行を読み込み、4 行を書き出しました：" + at("april_filtered.csv") + "\n" + "失敗しました：" +
                       no_store + "\n" + "4 行を読み込み、3 行を書き出しました：" + at("may_filtered.csv") + "\n" +
                       "失敗しました：" + gone + "\n");
  // The column is found by its header, not by position alone: other.csv does have a second column,
  // 支店, but it is not taken in its place. With several files each reason starts with the path it
  // belongs to.
  EXPECT_NE(r.err.find(no_store +
                       ": 条件の列「店」（column.header）がこのファイルにありません（条件を作ったときは 2 列目）。\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(gone + ": ファイルが見つかりません: " + gone + "\n"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(at("may_filtered.csv")));
  EXPECT_FALSE(fs::exists(at("other_filtered.csv")));

  // April matches its own recipe and May brings 札幌. One differing file is enough for code 3,
  // whereas a failed file gives 1 as above.
  const Outcome strict = run({"filter", "--recipe", recipe, at("april.csv"), may, "--strict"});
  EXPECT_EQ(strict.code, 3) << "no failure, but one file differs";
}

TEST_F(RecipeCliTest, BadRecipesAreRefusedWithTheirReasonAndNoOutput) {
  const std::string may = file("may.csv", kMay);
  const std::string twice = file("twice.csv", "店,番号,店\n渋谷,1,梅田\n");
  // Every field except version, without the outer braces, so the version cases can put their own
  // value in front.
  const std::string good = R"("column": {"header": "店", "position": 2}, "mode": "delete", "values": ["渋谷"],
      "output": {"encoding": "utf-8-sig", "separator": "comma", "same_as_input": false},
      "keep_other_sheets": false, "column_values": ["渋谷"])";
  // Opens the message when the recipe itself is unusable. The last two cases lack it because their
  // recipes read well and it is the table that does not fit.
  const std::string p = "条件ファイル「" + at("r.sorvane.json") + "」を使えません: ";
  // Many recipes stop right after the field under test, and the message names that field rather
  // than the later ones that are absent, so the order of checking matters here. Byte positions
  // count from 1: the 14 bytes of {"version": 1, are fine so far, and the fault is reported at
  // byte 15, where the text ends.
  const struct {
    std::string recipe;
    std::string message;
    // Used by the cases that name no table. The last one needs twice.csv, where 店 is in columns 1
    // and 3 while the recipe says 2, so neither can be chosen.
    std::string input = "may.csv";
  } cases[] = {
      {"", p + "JSON として読めません（1 バイト目）。"},
      {"{\"version\": 1,", p + "JSON として読めません（15 バイト目）。"},
      {"version: 1", p + "JSON として読めません（1 バイト目）。"},
      {R"({"version": 1e400})", p + "JSON として読めません（大きすぎて表せない数値があります）。"},
      {"[1]", p + "中身が JSON のオブジェクト（{ … }）ではありません。"},
      {"{" + good + "}", p + "項目「version」がありません。"},
      {R"({"version": 2, )" + good + "}",
       p + "版（version）2 には対応していません。このプログラムが読めるのは版 1 までです。"},
      {R"({"version": "1", )" + good + "}",
       p + "版（version）\"1\" には対応していません。このプログラムが読めるのは版 1 までです。"},
      {R"({"version": 0, )" + good + "}",
       p + "版（version）0 には対応していません。このプログラムが読めるのは版 1 までです。"},
      {R"({"version": 1, "mode": "keep"})", p + "項目「column」がありません。"},
      {R"({"version": 1, "column": "店"})", p + "項目「column」はオブジェクト（{ … }）にしてください。"},
      {R"({"version": 1, "column": {"position": 1}})", p + "項目「column.header」がありません。"},
      {R"({"version": 1, "column": {"header": 3, "position": 1}})",
       p + "項目「column.header」は文字列にしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": 0}})",
       p + "項目「column.position」は1 以上の整数にしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": "2"}})",
       p + "項目「column.position」は1 以上の整数にしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": 1.5}})",
       p + "項目「column.position」は1 以上の整数にしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "remove"})",
       p + "項目「mode」の「remove」は使えません（使えるもの: delete, keep）。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": "渋谷"})",
       p + "項目「values」は文字列か null の配列にしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": ["渋谷", null, 1]})",
       p + "項目「values[2]」は文字列か nullにしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": [],
           "output": {"encoding": "latin-1", "separator": "comma", "same_as_input": false}})",
       p + "項目「output.encoding」の「latin-1」は使えません（使えるもの: utf-8-sig, utf-8, cp932, shift_jis, euc-jp, "
           "iso-2022-jp, utf-16, utf-16le, utf-16be）。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": [],
           "output": {"encoding": "utf-8", "separator": "|", "same_as_input": false}})",
       p + "項目「output.separator」の「|」は使えません（使えるもの: comma, tab, semicolon）。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": [],
           "output": {"encoding": "utf-8", "separator": "tab"}})",
       p + "項目「output.same_as_input」がありません。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": [],
           "output": {"encoding": "utf-8", "separator": "tab", "same_as_input": false}, "keep_other_sheets": "no"})",
       p + "項目「keep_other_sheets」はtrue か falseにしてください。"},
      {R"({"version": 1, "column": {"header": "店", "position": 2}, "mode": "keep", "values": [],
           "output": {"encoding": "utf-8", "separator": "tab", "same_as_input": false}, "keep_other_sheets": false})",
       p + "項目「column_values」がありません。"},
      {R"({"version": 1, "column": {"header": "店舗", "position": 2}, "mode": "keep", "values": [],
           "output": {"encoding": "utf-8", "separator": "tab", "same_as_input": false}, "keep_other_sheets": false,
           "column_values": []})",
       "条件の列「店舗」（column.header）がこのファイルにありません（条件を作ったときは 2 列目）。"},
      {"{\"version\": 1, " + good + "}", "列「店」がこのファイルに 2 列あり、条件の 2 列目はそのどれでもありません。",
       "twice.csv"},
  };
  for (const auto& c : cases) {
    file("r.sorvane.json", c.recipe);
    // Taken after the recipe is written, so the listing must be identical after the run, with no
    // partial output left.
    const auto before = dir_.entries();
    for (const bool dry : {false, true}) {
      std::vector<std::string> args = {"filter", at(c.input), "--recipe", at("r.sorvane.json")};
      if (dry) args.push_back("--dry-run");
      const Outcome r = run(args);
      EXPECT_EQ(r.code, 1) << c.recipe;
      // The whole of err must match. With a single input the reason stands without a path in
      // front, unlike a run over several files.
      EXPECT_EQ(r.err, c.message + "\n") << c.recipe;
      EXPECT_EQ(r.out, "") << c.recipe;
      EXPECT_EQ(dir_.entries(), before) << c.recipe;
    }
  }
  (void)twice;
}

TEST_F(RecipeCliTest, RecipeOptionsThatDoNotGoTogetherAreUsageErrors) {
  const std::string may = file("may.csv", kMay);
  const std::string recipe = april_recipe({"--delete", "--value", "梅田"});
  // The recipe and May's file are both usable, so only the combination of options can be refused.
  // Giving the same file twice is enough to count as several.
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"filter", may, "--recipe", recipe, "--column", "店"},
       "--recipe は列・値・モードを決めるので、--column, --keep, --delete, --value, --missing "
       "とは一緒に指定できません"},
      {{"filter", may, "--recipe", recipe, "--keep"},
       "--recipe は列・値・モードを決めるので、--column, --keep, --delete, --value, --missing "
       "とは一緒に指定できません"},
      {{"filter", may, "--column", "店", "--keep", "--strict"}, "--strict は --recipe と一緒に指定してください"},
      {{"filter", may, may, "--column", "店", "--keep"}, "複数のファイルは --recipe と一緒に指定してください"},
      {{"filter", may, may, "--recipe", recipe, "--output", at("x.csv")},
       "--output はファイルが一つのときだけ指定できます"},
      {{"filter", may, may, "--recipe", recipe, "--save-recipe", at("x.sorvane.json")},
       "--save-recipe はファイルが一つのときだけ指定できます"},
      {{"filter", may, "--column", "店", "--keep", "--dry-run", "--save-recipe", at("x.sorvane.json")},
       "--save-recipe と --dry-run は一緒に指定できません"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, 2) << label;
    // rfind from position 0 is a starts-with test: the reason and the heading of the usage text
    // must come first, and the rest of the usage is left open.
    EXPECT_EQ(r.err.rfind("引数が正しくありません: " + c.reason + "\n使い方:", 0), 0u) << label << r.err;
  }
  // Looks for May's output, because saving the recipe has already made april_filtered.csv.
  EXPECT_FALSE(fs::exists(at("may_filtered.csv")));
}

}  // namespace
