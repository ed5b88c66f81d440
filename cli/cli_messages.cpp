#include "cli_messages.h"

#include <array>
#include <regex>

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
  return "読めないバイト " + std::to_string(places) + " か所（最初: " + std::to_string(first_line) +
         " 行目）を「\uFFFD」に置き換えて読み込むには --replace-invalid を付けてください。";
}

std::string column_number_hint() { return "列の番号（左から 1, 2, …）を --column-number で指定してください。"; }

std::string replaced_note(std::size_t places, std::size_t first_line) {
  return "注意: 読めないバイト " + std::to_string(places) +
         " か所を「\uFFFD」に置き換えました（最初: " + std::to_string(first_line) + " 行目）。";
}

std::string value_not_in_column(const std::string& column, const std::string& value) {
  return "注意: 列「" + column + "」に値「" + value + "」はありません。";
}

std::string usage_mistake(const std::string& reason) { return "引数が正しくありません: " + reason + "\n" + kUsage; }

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
  return "注意: 条件ファイルにない値" + shown_value(value) + "（" + std::to_string(rows) + " 行）があります。" +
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

}  // namespace sorvane::cli
