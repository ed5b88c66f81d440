#include "cli_messages.h"

#include <array>
#include <cstdio>
#include <regex>

#include "common/thousands.h"

namespace sorvane::cli {
namespace {

constexpr const char* kUsage =
    "使い方:\n"
    "  sorvane-cli inspect FILE [--replace-invalid]\n"
    "  sorvane-cli groups FILE (--column LABEL | --column-number N) [--replace-invalid]\n"
    "  sorvane-cli filter FILE (--column LABEL | --column-number N) (--keep | --delete) [--value TEXT]...\n"
    "                     [--missing] [--output PATH] [--save-recipe R.sorvane.json] [--dry-run] [--replace-invalid]\n"
    "  sorvane-cli filter FILE... --recipe R.sorvane.json [--dry-run] [--strict] [--replace-invalid]\n"
    "詳しくは sorvane-cli --help をご覧ください。\n";

struct Form {
  const char* pattern;   // CLI11 2.x's English sentence
  const char* japanese;  // $1, $2: the pattern's groups
};

const std::array<Form, 11> kForms{{
    {R"(The following arguments? (?:was|were) not expected: (.*))", "余分な引数があります: $1"},
    {R"(A subcommand is required)", "コマンド（inspect / groups / filter）を指定してください"},
    {R"(A subcommand)", "コマンド（inspect / groups / filter）を指定してください"},
    {R"(Exactly 1 option from \[(.*)\] is required and \d+ were given)", "$1 のうち一つだけを指定してください"},
    {R"(Exactly 1 option from \[(.*)\].*)", "$1 のどちらか一つを指定してください"},
    {R"((\S+) is required)", "$1 を指定してください"},
    {R"((\S+): \d+ required \S+ missing)", "$1 のあとに値を指定してください"},
    {R"(Expected (?:exactly|at least) \d+ arguments? to (\S+), got \d+)", "$1 のあとに値を指定してください"},
    {R"((\S+): too many inputs for a flag)", "$1 には値をつけられません"},
    {R"(The subcommand (\S+) was not found.*)", "コマンド $1 はありません"},
    {R"((\S+) excludes (\S+))", "$1 と $2 は一緒に指定できません"},
}};

}  // namespace

std::string japanese_usage_error(const std::string& english) {
  for (const Form& form : kForms) {
    const std::regex re(form.pattern);
    std::smatch m;
    if (std::regex_match(english, m, re)) return m.format(form.japanese);
  }
  return "指定のしかたが正しくありません（" + english + "）";
}

std::string usage_failure(const std::string& english) {
  return "引数が正しくありません: " + japanese_usage_error(english) + "\n" + kUsage;
}

std::string replace_invalid_hint(std::size_t places, std::size_t first_line) {
  return "読めないバイト " + with_thousands(places) + " か所（最初: " + with_thousands(first_line) +
         " 行目）を「\uFFFD」に置き換えて読み込むには --replace-invalid を付けてください。";
}

std::string column_number_hint() { return "列の番号（左から 1, 2, …）を --column-number で指定してください。"; }

std::string replaced_note(std::size_t places, std::size_t first_line) {
  return "注意: 読めないバイト " + with_thousands(places) +
         " か所を「\uFFFD」に置き換えました（最初: " + with_thousands(first_line) + " 行目）。";
}

std::string value_not_in_column(const std::string& column, const std::string& value) {
  return "注意: 列「" + column + "」に値「" + value + "」はありません。";
}

std::string usage_mistake(const std::string& reason) { return "引数が正しくありません: " + reason + "\n" + kUsage; }

std::string unknown_order(const std::string& order) {
  return "--order には appearance、count、value のどれかを指定してください（指定: " + order + "）";
}

std::string recipe_excludes_choice() {
  return "--recipe は列・値・モードを決めるので、--column, --keep, --delete, --value, --missing "
         "とは一緒に指定できません";
}

std::string strict_needs_recipe() { return "--strict は --recipe と一緒に指定してください"; }

std::string several_files_need_recipe() { return "複数のファイルは --recipe と一緒に指定してください"; }

std::string one_file_only(const std::string& option) { return option + " はファイルが一つのときだけ指定できます"; }

namespace {

std::string shown_value(const std::optional<std::string>& value) { return value ? "「" + *value + "」" : "(空欄)"; }

}  // namespace

std::string unseen_value_note(const std::optional<std::string>& value, std::size_t rows, const std::string& mode) {
  return "注意: 条件ファイルにない値" + shown_value(value) + "（" + with_thousands(rows) + " 行）があります。" +
         (mode == "keep" ? "残すモードなので書き出していません。" : "削除するモードなので残しました。");
}

std::string missing_value_note(const std::string& column, const std::optional<std::string>& value) {
  return "注意: 条件ファイルで選んだ値" + shown_value(value) + "は列「" + column + "」にありません。";
}

std::string not_written_for_differences(const std::string& file) {
  return "条件ファイルとの違いがあるため書き出しませんでした：" + file;
}

std::string file_failed(const std::string& file) { return "失敗しました：" + file; }

std::string format_for_workbook() {
  return "--encoding・--separator・--same-format は CSV/TSV/TXT の保存にだけ使えます（入力は Excel "
         "ファイルで、Excel ファイルとして保存されます）。";
}

std::string one_mode_only() { return "--keep,--delete のうち一つだけを指定してください"; }
std::string mode_needed() { return "--keep,--delete のどちらか一つを指定してください"; }
std::string column_needed() { return "--column,--column-number のどちらか一つを指定してください"; }

std::string rows_written(std::size_t read, std::size_t written, const std::string& output) {
  return with_thousands(read) + " 行を読み込み、" + with_thousands(written) + " 行を書き出しました：" + output;
}

std::string reading_step() { return "読み込み中"; }
std::string grouping_step() { return "グループ化中"; }
std::string writing_step() { return "書き出し中"; }
std::string seconds_taken(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, " %.2f 秒", seconds);
  return text;
}

namespace help {

std::string replace_invalid() { return "文字コードで読めないバイトを「\uFFFD」に置き換えて読み込む（CSV/TSV/TXT）"; }
std::string column_group() { return "--column または --column-number のどちらか一つ"; }
std::string column() { return "列名"; }
std::string column_number() { return "列の番号（左から 1, 2, …）。同じ列名が複数あるとき"; }
std::string program() { return "表ファイルの列の値ごとに行を数え、選んだ値の行を削除するか残して保存します。"; }
std::string inspect() { return "ファイルの種類・文字コード・区切り文字・行数・列名を JSON で表示"; }
std::string input_file() { return "CSV/TSV/TXT または Excel ファイル"; }
std::string groups() { return "列の値ごとの行数を JSON で表示"; }
std::string order() {
  return "値の並び: appearance（出現順、既定）、count（件数の多い順）、value（値の順: "
         "数値は大きさ、日付は時刻、文字は読みの五十音順）";
}
std::string filter() { return "選んだ値の行を削除する・残して保存"; }
std::string input_files() { return "CSV/TSV/TXT または Excel ファイル（--recipe では複数可）"; }
std::string keep() { return "選んだ値の行だけを残す"; }
std::string delete_rows() { return "選んだ値の行を削除する"; }
std::string value() { return "対象の値（表示形が一致するセル）。繰り返し指定可"; }
std::string missing() { return "空のセルの行も対象にする"; }
std::string output() { return "保存先（既定: 入力と同じフォルダの {名前}_filtered{拡張子}）"; }
std::string recipe() { return "条件ファイル（*.sorvane.json）の列・値・モードで絞り込む"; }
std::string save_recipe() { return "この絞り込みの条件ファイルを保存する"; }
std::string dry_run() { return "何も書き出さず、読み込む行・書き出す行・条件との違いを JSON で表示"; }
std::string strict() { return "条件ファイルにない値・ファイルにない値があれば書き出さずに終了（終了コード 3）"; }
std::string keep_other_sheets() { return "Excel ブックのほかのシートも残す（既定: 絞り込んだシートだけを保存）"; }
std::string encoding() {
  return "CSV/TSV/TXT の文字コード: utf-8-sig（既定、BOM付き UTF-8）、utf-8、utf-16、utf-16le、utf-16be、cp932、"
         "shift_jis、euc-jp、iso-2022-jp";
}
std::string separator() { return "区切り文字: comma（既定）、tab、semicolon"; }
std::string same_format() { return "入力と同じ文字コード・BOM・区切り文字・改行で保存する"; }

}  // namespace help

}  // namespace sorvane::cli
