// The contract of sorvane-cli that scripts rely on: JSON shapes, exit codes,
// the Japanese messages on standard error, the default output name and the
// refusal to overwrite the input. Runs the command in-process with captured
// streams; the files are real, in a temporary folder per test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "files/data_io.h"
#include "support/bytes.h"
#include "support/table_text.h"
#include "support/temp_folder.h"
#include "table/table.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

using sorvane::test::read_bytes;

const std::string kBom = "\xEF\xBB\xBF";

// 区分 holds A, B, A, a missing cell and C; rows are numbered by 番号.
const std::string kOrders =
    "番号,区分,金額\n"
    "1,A,100\n"
    "2,B,200\n"
    "3,A,300\n"
    "4,,400\n"
    "5,C,500\n";

class CliTest : public ::testing::Test {
 protected:
  Outcome run(std::vector<std::string> args, bool progress = false) {
    args.insert(args.begin(), "sorvane-cli");
    std::ostringstream out, err;
    const int code = sorvane::cli::run_cli(args, out, err, progress);
    return {code, out.str(), err.str()};
  }

  fs::path file(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes); }

  fs::path copy_fixture(const std::string& name) {
    const fs::path path = dir_ / name;
    fs::copy_file(fs::path(SORVANE_TEST_DATA) / name, path);
    return path;
  }

  // A workbook whose 値 column holds integer 1, text "1", 2.5, a date and a
  // missing cell, under a header whose second label is the number 2024.
  fs::path typed_workbook() {
    using namespace sorvane;
    TableBuilder builder(2);
    builder.set_column_labels({Value(std::string("値")), Value(std::int64_t{2024})});
    ColumnBuilder& values = builder.column(0);
    values.append_integer(1);
    values.append_text("1");
    values.append_floating(2.5);
    values.append_date(Date{days_from_civil(2024, 1, 31)});
    values.append_missing();
    for (int i = 0; i < 5; ++i) builder.column(1).append_integer(i);
    const fs::path path = dir_ / "typed.xlsx";
    save_dataframe(std::move(builder).build(), path, "excel");
    return path;
  }

  sorvane::test::TempFolder dir_;
};

using Column = std::vector<std::optional<std::string>>;

// One column of a written file, read back by the loader as cells_of reads it.
Column column_cells(const fs::path& path, std::size_t column) {
  Column cells;
  for (const auto& row : sorvane::test::cells_of(sorvane::load_table_file(path).table)) cells.push_back(row[column]);
  return cells;
}

TEST_F(CliTest, InspectReportsTheAcceptedEncodingAndSeparator) {
  struct Case {
    std::string name;
    std::string bytes;
    json expected;
  };
  const std::vector<Case> cases = {
      {"orders.csv",
       kOrders,
       {{"kind", "csv"},
        {"encoding", "utf-8-sig"},
        {"separator", ","},
        {"line_end", "lf"},
        {"byte_order_mark", false},
        {"sheet", nullptr},
        {"rows", 5},
        {"columns", {"番号", "区分", "金額"}},
        {"formulas_without_result", nullptr}}},
      {"semi.txt",
       "a;b\n1;2\n",
       {{"kind", "csv"},
        {"encoding", "utf-8-sig"},
        {"separator", ";"},
        {"line_end", "lf"},
        {"byte_order_mark", false},
        {"sheet", nullptr},
        {"rows", 1},
        {"columns", {"a", "b"}},
        {"formulas_without_result", nullptr}}},
      // Lines without any separator: one column, and no separator to name.
      {"codes.txt",
       "商品コード\nA-001\nB-002\n",
       {{"kind", "csv"},
        {"encoding", "utf-8-sig"},
        {"separator", nullptr},
        {"line_end", "lf"},
        {"byte_order_mark", false},
        {"sheet", nullptr},
        {"rows", 2},
        {"columns", {"商品コード"}},
        {"formulas_without_result", nullptr}}},
  };
  for (const Case& c : cases) {
    const Outcome r = run({"inspect", file(c.name, c.bytes).string()});
    EXPECT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(json::parse(r.out), c.expected) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }

  const Outcome cp932 = run({"inspect", copy_fixture("branches_cp932.tsv").string()});
  ASSERT_EQ(cp932.code, 0) << cp932.err;
  // The fields in the order scripts see them, on one line.
  EXPECT_EQ(cp932.out,
            "{\"kind\":\"csv\",\"encoding\":\"cp932\",\"separator\":\"\\t\",\"line_end\":\"lf\","
            "\"byte_order_mark\":false,\"sheet\":null,\"rows\":5,"
            "\"columns\":[\"支店\",\"都道府県\",\"売上\"],\"formulas_without_result\":null}\n");
}

TEST_F(CliTest, InspectOfWorkbooksHasNullEncodingAndSeparator) {
  const Outcome xlsx = run({"inspect", typed_workbook().string()});
  ASSERT_EQ(xlsx.code, 0) << xlsx.err;
  EXPECT_EQ(json::parse(xlsx.out), json({{"kind", "excel"},
                                         {"encoding", nullptr},
                                         {"separator", nullptr},
                                         {"line_end", nullptr},
                                         {"byte_order_mark", nullptr},
                                         {"sheet", "Sheet1"},
                                         {"rows", 5},
                                         {"columns", {"値", "2024"}},
                                         {"formulas_without_result", 0}}));

  const Outcome xls = run({"inspect", copy_fixture("typed.xls").string()});
  ASSERT_EQ(xls.code, 0) << xls.err;
  const json report = json::parse(xls.out);
  EXPECT_EQ(report["kind"], "excel");
  EXPECT_TRUE(report["encoding"].is_null());
  EXPECT_TRUE(report["separator"].is_null());
  EXPECT_EQ(report["sheet"], "データ");
  EXPECT_EQ(report["columns"][0], "名前");
}

TEST_F(CliTest, GroupsInFirstAppearanceOrderWithNullForTheMissingGroup) {
  const Outcome r = run({"groups", file("orders.csv", kOrders).string(), "--column", "区分"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "[{\"value\":\"A\",\"shown\":\"A\",\"count\":2},{\"value\":\"B\",\"shown\":\"B\",\"count\":1},"
            "{\"value\":null,\"shown\":\"(空欄)\",\"count\":1},{\"value\":\"C\",\"shown\":\"C\",\"count\":1}]\n");

  const Outcome cp932 = run({"groups", copy_fixture("branches_cp932.tsv").string(), "--column", "都道府県"});
  ASSERT_EQ(cp932.code, 0) << cp932.err;
  EXPECT_EQ(
      json::parse(cp932.out),
      json::parse(R"j([{"value":"北海道","shown":"北海道","count":1},{"value":"大阪府","shown":"大阪府","count":2},
                                                    {"value":"東京都","shown":"東京都","count":1},{"value":null,"shown":"(空欄)","count":1}])j"));
}

TEST_F(CliTest, GroupsInTheWindowsThreeOrders) {
  const auto values = [](const Outcome& r) {
    std::vector<std::string> out;
    for (const json& entry : json::parse(r.out)) out.push_back(entry["value"].is_null() ? "(null)" : entry["value"]);
    return out;
  };
  // The names' own readings (角田 カクタ, 東海林 トウカイリン) decide, not the
  // dictionary's (ツノダ, ショウジ); 長井, typed without one, is read ながい.
  const fs::path names = copy_fixture("phonetic_readings.xlsx");
  const Outcome by_value = run({"groups", names.string(), "--column", "氏名", "--order", "value"});
  ASSERT_EQ(by_value.code, 0) << by_value.err;
  EXPECT_EQ(values(by_value), (std::vector<std::string>{"角田", "木村", "田中", "東海林", "長井"}));

  const fs::path orders = file("orders.csv", kOrders + "6,C,600\n7,C,700\n8,B,800\n");
  const Outcome by_count = run({"groups", orders.string(), "--column", "区分", "--order", "count"});
  EXPECT_EQ(values(by_count), (std::vector<std::string>{"C", "A", "B", "(null)"}));
  const Outcome by_appearance = run({"groups", orders.string(), "--column", "区分", "--order", "appearance"});
  EXPECT_EQ(by_appearance.out, run({"groups", orders.string(), "--column", "区分"}).out);
  EXPECT_EQ(values(by_appearance), (std::vector<std::string>{"A", "B", "(null)", "C"}));

  const Outcome unknown = run({"groups", orders.string(), "--column", "区分", "--order", "name"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.starts_with(
      "引数が正しくありません: --order には appearance、count、value のどれかを指定してください（指定: name）"))
      << unknown.err;
  EXPECT_EQ(unknown.out, "");
}

TEST_F(CliTest, ColumnsAreFoundByTheTextFormOfTheirLabel) {
  const fs::path workbook = typed_workbook();
  const Outcome number_label = run({"groups", workbook.string(), "--column", "2024"});
  ASSERT_EQ(number_label.code, 0) << number_label.err;
  EXPECT_EQ(json::parse(number_label.out).size(), 5u);

  const fs::path orders = file("orders.csv", kOrders);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"groups", orders.string(), "--column", "無い列"},
        {"filter", orders.string(), "--column", "無い列", "--keep", "--value", "A"},
        {"filter", orders.string(), "--column", "無い列", "--delete"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "列が存在しません: 無い列\n") << args[0];
    EXPECT_EQ(r.out, "") << args[0];
  }
  EXPECT_FALSE(fs::exists(dir_ / "orders_filtered.csv"));
}

TEST_F(CliTest, ColumnsSharingALabelAreChosenByNumber) {
  // Two columns labelled k: the label alone is refused with their numbers,
  // --column-number takes either, on every command that takes a column.
  const fs::path twice = file("twice.csv", "k,n,k\nx,1,y\nx,2,z\nw,3,z\n");
  const std::string refusal =
      "列名「k」の列が 2 つあります（1 列目・3 列目）。列の番号（左から 1, 2, …）を --column-number "
      "で指定してください。\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"groups", twice.string(), "--column", "k"},
                                               {"filter", twice.string(), "--column", "k", "--keep", "--value", "y"},
                                               {"filter", twice.string(), "--column", "k", "--delete"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, refusal) << args[0];
  }
  EXPECT_FALSE(fs::exists(dir_ / "twice_filtered.csv"));

  const Outcome third = run({"groups", twice.string(), "--column-number", "3"});
  ASSERT_EQ(third.code, 0) << third.err;
  EXPECT_EQ(json::parse(third.out),
            json::parse(R"([{"value":"y","shown":"y","count":1},{"value":"z","shown":"z","count":2}])"));
  const Outcome first = run({"groups", twice.string(), "--column-number", "1"});
  EXPECT_EQ(json::parse(first.out),
            json::parse(R"([{"value":"x","shown":"x","count":2},{"value":"w","shown":"w","count":1}])"));

  const Outcome kept =
      run({"filter", twice.string(), "--column-number", "3", "--keep", "--value", "z", "--value", "x"});
  ASSERT_EQ(kept.code, 0) << kept.err;
  EXPECT_EQ(read_bytes(dir_ / "twice_filtered.csv"), kBom + "k,n,k\r\nx,2,z\r\nw,3,z\r\n");
  EXPECT_EQ(kept.err, "注意: 列「k」に値「x」はありません。\n");

  for (const char* number : {"0", "4"}) {
    const Outcome r = run({"groups", twice.string(), "--column-number", number});
    EXPECT_EQ(r.code, 1) << number;
    EXPECT_EQ(r.err, std::string("列番号 ") + number + " の列はありません（この表は 1〜3 列です）。\n") << number;
  }
}

TEST_F(CliTest, FilterKeepsOrDeletesTheRowsOfTheChosenValues) {
  struct Case {
    std::vector<std::string> options;
    std::string rows;  // expected data lines after the header
  };
  const std::vector<Case> cases = {
      {{"--keep", "--value", "A"}, "1,A,100\r\n3,A,300\r\n"},
      {{"--delete", "--value", "A"}, "2,B,200\r\n4,,400\r\n5,C,500\r\n"},
      {{"--keep", "--value", "C", "--value", "A"}, "1,A,100\r\n3,A,300\r\n5,C,500\r\n"},
      {{"--keep", "--missing"}, "4,,400\r\n"},
      {{"--delete", "--missing", "--value", "B"}, "1,A,100\r\n3,A,300\r\n5,C,500\r\n"},
      {{"--delete", "--value", "A", "--value", "B", "--value", "C", "--missing"}, ""},
      // No value at all: an unchanged copy, whatever the mode.
      {{"--keep"}, "1,A,100\r\n2,B,200\r\n3,A,300\r\n4,,400\r\n5,C,500\r\n"},
      {{"--delete"}, "1,A,100\r\n2,B,200\r\n3,A,300\r\n4,,400\r\n5,C,500\r\n"},
  };
  const fs::path input = file("orders.csv", kOrders);
  const fs::path output = dir_ / "out.csv";
  for (const Case& c : cases) {
    std::vector<std::string> args = {"filter", input.string(), "--column", "区分", "--output", output.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome r = run(args);
    const std::string label = ::testing::PrintToString(c.options);
    ASSERT_EQ(r.code, 0) << label << r.err;
    EXPECT_EQ(read_bytes(output), kBom + "番号,区分,金額\r\n" + c.rows) << label;
    const auto written = static_cast<std::size_t>(std::count(c.rows.begin(), c.rows.end(), '\n'));
    EXPECT_EQ(r.out, "5 行を読み込み、" + std::to_string(written) + " 行を書き出しました：" + output.string() + "\n")
        << label;
  }
  EXPECT_EQ(read_bytes(input), kOrders);
}

// By default every text table is written as comma-separated UTF-8 with a
// byte-order mark, under a name that says so (.csv, not the input's .tsv).
TEST_F(CliTest, FilterWritesEveryTextTableAsCommaSeparatedUtf8WithByteOrderMark) {
  const fs::path input = copy_fixture("branches_cp932.tsv");
  const Outcome r = run({"filter", input.string(), "--column", "都道府県", "--keep", "--value", "大阪府"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(read_bytes(dir_ / "branches_cp932_filtered.csv"),
            kBom + "支店,都道府県,売上\r\n梅田,大阪府,300\r\n難波,大阪府,90\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "branches_cp932_filtered.tsv"));
}

// --same-format on a cp932 TSV with CRLF writes the kept lines byte for
// byte; --encoding and --separator name another format.
TEST_F(CliTest, FilterWritesTheChosenFormat) {
  const fs::path input = copy_fixture("branches_cp932_crlf.tsv");
  const std::string bytes = read_bytes(input);
  const Outcome same = run({"filter", input.string(), "--column", "都道府県", "--delete", "--same-format"});
  ASSERT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(read_bytes(dir_ / "branches_cp932_crlf_filtered.tsv"), bytes);

  const Outcome kept = run({"filter", input.string(), "--column", "都道府県", "--keep", "--value", "大阪府",
                            "--same-format", "--output", (dir_ / "osaka.tsv").string()});
  ASSERT_EQ(kept.code, 0) << kept.err;
  std::string expected;
  for (std::size_t start = 0, end; start < bytes.size(); start = end + 2) {
    end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end + 2 - start);
    if (start == 0 || line.find("\x91\xE5\x8D\xE3\x95\x7B") != std::string::npos) expected += line;  // 大阪府
  }
  EXPECT_EQ(read_bytes(dir_ / "osaka.tsv"), expected);

  const Outcome named = run({"filter", input.string(), "--column", "都道府県", "--keep", "--value", "大阪府",
                             "--encoding", "utf-8", "--separator", "semicolon"});
  ASSERT_EQ(named.code, 0) << named.err;
  EXPECT_EQ(read_bytes(dir_ / "branches_cp932_crlf_filtered.csv"),
            "支店;都道府県;売上\r\n梅田;大阪府;300\r\n難波;大阪府;90\r\n");

  const std::string cut = file("cut.csv", "名前,番号\r\n𠮷田,1\r\n髙橋,2\r\n𠮷川,3\r\n").string();
  const Outcome unencodable = run({"filter", cut, "--column", "名前", "--delete", "--encoding", "euc-jp"});
  EXPECT_EQ(unencodable.code, 1);
  EXPECT_EQ(
      unencodable.err,
      "保存できません: 「𠮷」（2 行目 1 列目）は EUC-JP で表せません（ほか 2 か所）。UTF-8 で保存してください。\n");
  EXPECT_FALSE(fs::exists(dir_ / "cut_filtered.csv"));

  const Outcome wrong = run({"filter", input.string(), "--column", "都道府県", "--delete", "--separator", "pipe"});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_EQ(wrong.err, "区切り文字「pipe」は使えません。comma、tab、semicolon のどれかを指定してください。\n");
  const Outcome workbook = run({"filter", typed_workbook().string(), "--column", "値", "--delete", "--same-format"});
  EXPECT_EQ(workbook.code, 1);
  EXPECT_NE(workbook.err.find("CSV/TSV/TXT の保存にだけ使えます"), std::string::npos);
}

TEST_F(CliTest, ValuesMatchCellsByTheirTextForm) {
  const fs::path workbook = typed_workbook();
  const Outcome groups = run({"groups", workbook.string(), "--column", "値"});
  ASSERT_EQ(groups.code, 0) << groups.err;
  // The integer 1 and the text "1" are two groups with one text form.
  EXPECT_EQ(json::parse(groups.out),
            json::parse(R"j([{"value":"1","shown":"1","count":1},{"value":"1","shown":"1","count":1},
      {"value":"2.5","shown":"2.5","count":1},{"value":"2024-01-31","shown":"2024-01-31","count":1},{"value":null,"shown":"(空欄)","count":1}])j"));

  struct Case {
    std::vector<std::string> values;
    Column kept;  // the 2024 column of the kept rows
  };
  const std::vector<Case> cases = {
      {{"1"}, {"0", "1"}},
      {{"2.5", "2024-01-31"}, {"2", "3"}},
      {{"2.50"}, {}},  // another spelling of the number is another text
  };
  const fs::path output = dir_ / "kept.xlsx";
  for (const Case& c : cases) {
    std::vector<std::string> args = {"filter", workbook.string(), "--column",     "値",
                                     "--keep", "--output",        output.string()};
    for (const std::string& v : c.values) args.insert(args.end(), {"--value", v});
    const Outcome r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    if (c.kept.empty()) {
      EXPECT_TRUE(sorvane::load_table_file(output).table.empty());
    } else {
      EXPECT_EQ(column_cells(output, 1), c.kept) << c.values[0];
    }
  }
}

// The window lists a workbook's values in their number format; the command
// line keeps to their text form, for --value and in its JSON's "value"
// alike, and tells the window's text as "shown".
TEST_F(CliTest, WorkbookValuesKeepTheirTextFormWhateverTheirNumberFormat) {
  using namespace sorvane;
  TableBuilder builder(2);
  builder.set_column_labels({Value(std::string("日付")), Value(std::string("金額"))});
  builder.column(0).append_date(Date{days_from_civil(2024, 1, 1)});
  builder.column(0).append_date(Date{days_from_civil(2024, 1, 5)});
  builder.column(1).append_floating(500000);
  builder.column(1).append_floating(1234.5);
  builder.set_number_format(0, CellKind::Date, NumberFormat{0, "yyyy/mm/dd"});
  builder.set_number_format(1, CellKind::Floating, NumberFormat{3, ""});
  const fs::path workbook = dir_ / "formatted.xlsx";
  save_dataframe(std::move(builder).build(), workbook, "excel");
  ASSERT_NE(load_table_file(workbook).table.number_format(0, CellKind::Date), nullptr);

  const Outcome dates = run({"groups", workbook.string(), "--column", "日付"});
  ASSERT_EQ(dates.code, 0) << dates.err;
  EXPECT_EQ(
      json::parse(dates.out),
      json::parse(
          R"([{"value":"2024-01-01","shown":"2024/01/01","count":1},{"value":"2024-01-05","shown":"2024/01/05","count":1}])"));
  const Outcome amounts = run({"groups", workbook.string(), "--column", "金額"});
  ASSERT_EQ(amounts.code, 0) << amounts.err;
  EXPECT_EQ(
      json::parse(amounts.out),
      json::parse(R"([{"value":"500000","shown":"500,000","count":1},{"value":"1234.5","shown":"1,235","count":1}])"));

  const fs::path output = dir_ / "kept.xlsx";
  const Outcome kept = run({"filter", workbook.string(), "--column", "金額", "--keep", "--value", "500000", "--value",
                            "500,000", "--output", output.string()});
  ASSERT_EQ(kept.code, 0) << kept.err;
  EXPECT_EQ(kept.err, "注意: 列「金額」に値「500,000」はありません。\n");
  EXPECT_EQ(column_cells(output, 0), Column{"2024-01-01"});
}

// A workbook as openpyxl writes it (data/make_display_workbook.py): "shown"
// is the text the window lists, each value in its own cells' format, the
// plain value added where two would read alike, line breaks marked; the
// formulas it holds have no results, which inspect and a note tell.
TEST_F(CliTest, GroupsShowEachValueAsTheWindowListsIt) {
  const fs::path workbook = copy_fixture("display_openpyxl.xlsx");
  const struct {
    std::vector<std::string> column;
    const char* groups;
  } cases[] = {
      {{"--column", "金額"},
       R"([{"value":"2","shown":"2","count":2},{"value":"1.5","shown":"1.50","count":1},
           {"value":"0.4","shown":"0.40","count":1}])"},
      {{"--column", "単価"},
       R"([{"value":"1.234","shown":"1.23 ［1.234］","count":2},{"value":"1.2341","shown":"1.23 ［1.2341］","count":1},
           {"value":"2.5","shown":"2.50","count":1}])"},
      {{"--column", "日時"},
       R"([{"value":"2024-01-05 09:30:00","shown":"2024/01/05 ［2024-01-05 09:30:00］","count":2},
           {"value":"2024-01-05 14:00:00","shown":"2024/01/05 ［2024-01-05 14:00:00］","count":1},
           {"value":"2024-01-06 09:30:00","shown":"2024/01/06","count":1}])"},
      {{"--column", ""},
       R"([{"value":"一行目\n二行目","shown":"一行目⏎二行目","count":2},{"value":"x","shown":"x","count":1},
           {"value":"y","shown":"y","count":1}])"},
      {{"--column-number", "4"},
       R"([{"value":"一行目\n二行目","shown":"一行目⏎二行目","count":2},{"value":"x","shown":"x","count":1},
           {"value":"y","shown":"y","count":1}])"},
      {{"--column", "合計"}, R"j([{"value":null,"shown":"(空欄)","count":4}])j"},
  };
  const std::string note =
      "計算結果が保存されていない数式が 4 セルあり、空欄として読みました。Excel "
      "で開いて保存し直すと計算結果が保存され、値として読めます。\n";
  for (const auto& c : cases) {
    std::vector<std::string> args = {"groups", workbook.string()};
    args.insert(args.end(), c.column.begin(), c.column.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json::parse(r.out), json::parse(c.groups)) << c.column[1];
    EXPECT_EQ(r.err, note);
  }
  const Outcome inspect = run({"inspect", workbook.string()});
  ASSERT_EQ(inspect.code, 0) << inspect.err;
  const json report = json::parse(inspect.out);
  EXPECT_EQ(report["columns"], json({"金額", "単価", "日時", "", "合計"}));  // the header as it is: none
  EXPECT_EQ(report["formulas_without_result"], 4);
  EXPECT_EQ(inspect.err, note);
}

// An .xls is saved as .xlsx with its values alone; the run says what stayed
// and what did not, also when the other sheets were asked for.
TEST_F(CliTest, AnXlsSavedAsXlsxSaysWhatItKeptAndLost) {
  const fs::path workbook = copy_fixture("typed.xls");
  const std::string note =
      ".xls ブックからは値だけを保存しました。残したもの: 最初のシートの値（数式はその計算結果）と、日付・時刻・"
      "桁区切り・小数の表示形式。残っていないもの: "
      "ほかのシート、数式、フォント・色・罫線・列幅・セルの結合などの書式。\n";
  for (const bool other_sheets : {false, true}) {
    std::vector<std::string> args = {"filter", workbook.string(), "--column", "名前", "--delete", "--value", "みかん"};
    if (other_sheets) args.push_back("--keep-other-sheets");
    const Outcome r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, note);
    EXPECT_TRUE(fs::exists(dir_ / "typed_filtered.xlsx"));
  }
}

// A checkbox column (data/make_checkbox_workbook.py): TRUE and FALSE are
// values of their own, listed and named apart from 1 and 0.
TEST_F(CliTest, BooleansAreValuesOfTheirOwnBesideOneAndZero) {
  const fs::path workbook = copy_fixture("checkbox_openpyxl.xlsx");
  const Outcome groups = run({"groups", workbook.string(), "--column", "確認"});
  ASSERT_EQ(groups.code, 0) << groups.err;
  EXPECT_EQ(json::parse(groups.out),
            json::parse(R"([{"value":"1","shown":"1","count":2},{"value":"TRUE","shown":"TRUE","count":2},
      {"value":"0","shown":"0","count":2},{"value":"FALSE","shown":"FALSE","count":2}])"));

  const struct {
    std::string value;
    std::vector<std::string> kept;  // 番号 of the kept rows
  } cases[] = {{"TRUE", {"2", "5"}}, {"1", {"1", "6"}}, {"FALSE", {"4", "7"}}, {"0", {"3", "8"}}};
  const fs::path output = dir_ / "kept.xlsx";
  for (const auto& c : cases) {
    const Outcome r = run(
        {"filter", workbook.string(), "--column", "確認", "--keep", "--value", c.value, "--output", output.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << c.value;
    EXPECT_EQ(column_cells(output, 0), Column(c.kept.begin(), c.kept.end())) << c.value;
    EXPECT_EQ(column_cells(output, 1), Column(2, c.value)) << c.value;  // booleans are written back as booleans
  }
}

// A workbook as openpyxl writes it (data/make_values_workbook.py): the
// values, the sheet's name and the columns' formats survive a filter.
TEST_F(CliTest, AnOpenpyxlWorkbookKeepsItsValuesSheetNameAndFormatsThroughAFilter) {
  const fs::path workbook = copy_fixture("values_openpyxl.xlsx");
  const Outcome amounts = run({"groups", workbook.string(), "--column", "金額"});
  ASSERT_EQ(amounts.code, 0) << amounts.err;
  EXPECT_EQ(
      json::parse(amounts.out),
      json::parse(R"([{"value":"100000","shown":"100,000","count":1},{"value":"120000","shown":"120,000","count":1},
      {"value":"500000","shown":"500,000","count":1},{"value":"1000000","shown":"1,000,000","count":1},{"value":"0.0001","shown":"0.0001","count":1}])"));
  const Outcome durations = run({"groups", workbook.string(), "--column", "作業時間"});
  EXPECT_EQ(json::parse(durations.out),
            json::parse(
                R"([{"value":"27:30:00","shown":"27:30:00","count":1},{"value":"01:00:00","shown":"1:00:00","count":1},
      {"value":"00:45:00","shown":"0:45:00","count":1},{"value":"100:00:00","shown":"100:00:00","count":1},{"value":"00:00:00","shown":"0:00:00","count":1}])"));
  EXPECT_EQ(run({"groups", workbook.string(), "--column", "100000"}).code, 0);  // a number label by its text form

  const fs::path output = dir_ / "kept.xlsx";
  const Outcome r = run({"filter", workbook.string(), "--column", "金額", "--keep", "--value", "500000", "--value",
                         "100000", "--value", "0.0001", "--output", output.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const sorvane::LoadResult kept = sorvane::load_table_file(output);
  EXPECT_EQ(kept.sheet_name, "売上明細");
  const sorvane::Table& t = kept.table;
  ASSERT_EQ(t.row_count(), 3u);
  EXPECT_EQ(sorvane::test::cells_of(t),
            (sorvane::test::Cells{
                {"100000", "2024-01-05", "2024-01-05 09:30:00", "09:30:00", "27:30:00", "TRUE", "00123", "A", "1"},
                {"500000", "2024-01-05", "2024-01-05 09:30:00", "09:30:00", "00:45:00", "TRUE", "00123", "_", "3"},
                {"0.0001", "2024-03-01", "2024-03-01 12:00:00", "12:00:00", "00:00:00", "TRUE", "00123",
                 sorvane::test::NA, "5"},
            }));
  using sorvane::CellKind;
  const CellKind kinds[] = {CellKind::Floating,  CellKind::Date,     CellKind::DateTime,
                            CellKind::TimeOfDay, CellKind::Duration, CellKind::Boolean,
                            CellKind::Text,      CellKind::Text,     CellKind::Floating};
  for (std::size_t c = 0; c < t.column_count(); ++c) EXPECT_EQ(t.cell(c, 0).kind(), kinds[c]) << c;
  // The copy keeps every cell's own style, so each column keeps the one
  // format its cells had (openpyxl gives h:mm, [h]:mm:ss, 0.00 and @ as the
  // built-in ids 20, 46, 2 and 49); 金額's kept cells still have two.
  EXPECT_EQ(t.number_format(0, CellKind::Floating), nullptr);
  const struct {
    std::size_t column;
    CellKind kind;
    const char* format;
  } formats[] = {{1, CellKind::Date, "yyyy/mm/dd"}, {2, CellKind::DateTime, "yyyy/mm/dd hh:mm"},
                 {3, CellKind::TimeOfDay, "#20"},   {4, CellKind::Duration, "#46"},
                 {6, CellKind::Text, "#49"},        {8, CellKind::Floating, "#2"}};
  for (const auto& f : formats) {
    const sorvane::NumberFormat* kept_format = t.number_format(f.column, f.kind);
    ASSERT_NE(kept_format, nullptr) << f.format;
    EXPECT_EQ(kept_format->code.empty() ? "#" + std::to_string(kept_format->builtin_id) : kept_format->code, f.format);
  }
}

TEST_F(CliTest, ValuesThatNameNoGroupAreReportedButDoNotFail) {
  const fs::path input = file("orders.csv", kOrders);
  const Outcome r = run({"filter", input.string(), "--column", "区分", "--delete", "--value", "A", "--value", "Z"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "注意: 列「区分」に値「Z」はありません。\n");
  EXPECT_EQ(r.out, "5 行を読み込み、3 行を書き出しました：" + (dir_ / "orders_filtered.csv").string() + "\n");
}

TEST_F(CliTest, DefaultOutputIsTheFilteredNameBesideTheInput) {
  const fs::path input = file("月次.売上.CSV", kOrders);
  const Outcome r = run({"filter", input.string(), "--column", "区分", "--keep", "--value", "B"});
  ASSERT_EQ(r.code, 0) << r.err;
  const fs::path expected = dir_ / "月次.売上_filtered.CSV";
  EXPECT_EQ(r.out, "5 行を読み込み、1 行を書き出しました：" + expected.string() + "\n");
  EXPECT_EQ(read_bytes(expected), kBom + "番号,区分,金額\r\n2,B,200\r\n");

  // A workbook keeps its kind; a legacy .xls is written as .xlsx, the one
  // workbook form the writer has for it.
  const fs::path xlsx = typed_workbook();
  ASSERT_EQ(run({"filter", xlsx.string(), "--column", "値", "--delete", "--missing"}).code, 0);
  EXPECT_EQ(sorvane::load_table_file(dir_ / "typed_filtered.xlsx").table.row_count(), 4u);

  const fs::path xls = copy_fixture("typed.xls");
  const Outcome legacy = run({"filter", xls.string(), "--column", "名前", "--keep", "--value", "りんご"});
  ASSERT_EQ(legacy.code, 0) << legacy.err;
  EXPECT_EQ(column_cells(dir_ / "typed_filtered.xlsx", 0), Column{"りんご"});
}

TEST_F(CliTest, TheInputIsNeverOverwritten) {
  const fs::path input = file("orders.csv", kOrders);
  fs::create_hard_link(input, dir_ / "link.csv");
  for (const fs::path& target : {input, dir_ / "." / "orders.csv", dir_ / "link.csv"}) {
    const Outcome r =
        run({"filter", input.string(), "--column", "区分", "--delete", "--value", "A", "--output", target.string()});
    EXPECT_EQ(r.code, 1) << target;
    EXPECT_EQ(r.err,
              "保存に失敗しました: 読み込んだ元のファイルには上書きできません。別のファイル名を指定してください。\n")
        << target;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(read_bytes(input), kOrders);
}

TEST_F(CliTest, FailuresPrintTheWindowsMessageAndExitOne) {
  struct Case {
    std::vector<std::string> args;
    std::string message_start;
  };
  const std::string header_only = file("header_only.csv", "a,b\n").string();
  // No separator and a control byte: no text table (without it, one column).
  const std::string no_separator = file("plain.txt", "abc\x01\ndef\n").string();
  const std::string orders = file("orders.csv", kOrders).string();
  const std::vector<Case> cases = {
      {{"groups", header_only, "--column", "a"}, "読み込んだファイルは空でした。\n"},
      {{"filter", header_only, "--column", "a", "--keep"}, "読み込んだファイルは空でした。\n"},
      {{"inspect", no_separator},
       "列の区切り（カンマ・タブ・セミコロン）がファイルの先頭に見つからないため、列に分けられません。\n\n"
       "CSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: "},
      {{"inspect", (dir_ / "gone.xlsx").string()},
       "Excelファイルの読み込みに失敗しました: ファイルが見つかりません: " + (dir_ / "gone.xlsx").string()},
      {{"inspect", (dir_ / "gone.csv").string()}, "ファイルが見つかりません: " + (dir_ / "gone.csv").string()},
      {{"inspect", dir_.path().string()}, "フォルダーです（ファイルを指定してください）: " + dir_.path().string()},
      {{"filter", orders, "--column", "区分", "--keep", "--output", (dir_ / "no" / "dir.csv").string()},
       "保存に失敗しました: "},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.code, 1) << c.args[1];
    EXPECT_EQ(r.err.substr(0, c.message_start.size()), c.message_start) << r.err;
    EXPECT_EQ(r.out, "") << c.args[1];
  }
}

TEST_F(CliTest, UsageErrorsExitTwoWithAShortUsageText) {
  const std::string orders = file("orders.csv", kOrders).string();
  const struct {
    std::vector<std::string> args;
    std::string reason;  // in Japanese, after "引数が正しくありません: "
  } cases[] = {
      {{}, "コマンド（inspect / groups / filter）を指定してください"},
      {{"sort", orders}, "コマンド（inspect / groups / filter）を指定してください"},
      {{"inspect"}, "FILE を指定してください"},
      {{"groups", orders}, "--column,--column-number のどちらか一つを指定してください"},
      {{"groups", orders, "--column", "区分", "--column-number", "2"},
       "--column,--column-number のうち一つだけを指定してください"},
      {{"filter", orders, "--column", "区分"}, "--keep,--delete のどちらか一つを指定してください"},
      {{"filter", orders, "--column", "区分", "--keep", "--delete"},
       "--keep,--delete のうち一つだけを指定してください"},
      {{"filter", orders, "--column", "区分", "--keep", "--value"}, "--value のあとに値を指定してください"},
      {{"filter", orders, "--column", "区分", "--keep", "--unknown"}, "余分な引数があります: --unknown"},
      {{"inspect", orders, orders}, "余分な引数があります: " + orders},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, 2) << label;
    EXPECT_EQ(r.err.rfind("引数が正しくありません: " + c.reason + "\n", 0), 0u) << label << r.err;
    EXPECT_NE(r.err.find("使い方:\n  sorvane-cli inspect FILE"), std::string::npos) << label;
    EXPECT_EQ(r.out, "") << label;
  }
  EXPECT_FALSE(fs::exists(dir_ / "orders_filtered.csv"));

  const Outcome help = run({"filter", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--value"), std::string::npos);
}

TEST_F(CliTest, ProgressOnlyWhenAsked) {
  const fs::path input = file("orders.csv", kOrders);
  const std::vector<std::string> args = {"filter", input.string(), "--column", "区分", "--keep", "--value", "A"};
  const Outcome quiet = run(args, false);
  EXPECT_EQ(quiet.err, "");

  const Outcome shown = run(args, true);
  ASSERT_EQ(shown.code, 0);
  std::size_t at = 0;
  for (const char* step : {"読み込み中…", "グループ化中…", "書き出し中…"}) {
    at = shown.err.find(step, at);
    EXPECT_NE(at, std::string::npos) << step << " in " << shown.err;
  }
  EXPECT_EQ(shown.err.back(), '\n');
  // Results stay on standard output only.
  EXPECT_EQ(shown.out, quiet.out);

  // A step cut short by a failure ends its line before the message.
  const Outcome failed = run({"inspect", file("plain.txt", "abc\x01\n").string()}, true);
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.err.rfind("読み込み中…\n列の区切り", 0), 0u) << failed.err;
}

TEST_F(CliTest, ReplaceInvalidOpensAFileWithUndecodableBytes) {
  // 区分,金額 in Windows-31J; row 3 holds a lead byte whose trail is invalid.
  std::string text = "\x8B\xE6\x95\xAA,\x8B\xE0\x8A\x7A\n";
  for (int i = 1; i <= 5; ++i)
    text += std::string(i == 3 ? "\x81\x7F" : "") + "\x93\x8C\x8B\x9E," + std::to_string(i) + "\n";
  const fs::path input = file("broken.csv", text);

  const Outcome refused = run({"inspect", input.string()});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("4 行目に、文字コード "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(" では読めないバイトがあります（0x81 0x7F）。\n"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--replace-invalid を付けてください。"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");

  const Outcome inspected = run({"inspect", input.string(), "--replace-invalid"});
  ASSERT_EQ(inspected.code, 0) << inspected.err;
  EXPECT_EQ(json::parse(inspected.out)["rows"], 5);
  EXPECT_EQ(inspected.err, "注意: 読めないバイト 1 か所を「\uFFFD」に置き換えました（最初: 4 行目）。\n");

  const Outcome filtered =
      run({"filter", input.string(), "--column", "金額", "--keep", "--value", "3", "--replace-invalid"});
  ASSERT_EQ(filtered.code, 0) << filtered.err;
  EXPECT_EQ(read_bytes(dir_ / "broken_filtered.csv"), kBom + "区分,金額\r\n\uFFFD\x7F東京,3\r\n");
  EXPECT_EQ(read_bytes(input), text);
}

}  // namespace
