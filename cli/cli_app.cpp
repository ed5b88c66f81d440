#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <optional>

#include "cli_messages.h"
#include "commands.h"
#include "common/utf8_path.h"

namespace sorvane::cli {
namespace {

struct Arguments {
  std::string input;
  std::string column;
  bool keep = false;
  bool delete_rows = false;
  std::vector<std::string> values;
  bool missing = false;
  std::string output;
  bool replace_invalid = false;
  bool keep_other_sheets = false;
};

void add_replace_invalid(CLI::App* command, Arguments& a) {
  command->add_flag("--replace-invalid", a.replace_invalid,
                    "文字コードで読めないバイトを「\uFFFD」に置き換えて読み込む（CSV/TSV/TXT）");
}

// The parser's help texts stay in CLI11's English; its errors are retold in
// Japanese (cli_messages) and the descriptions are ours.
void define(CLI::App& app, Arguments& a) {
  app.description("表ファイルの列の値ごとに行を数え、選んだ値の行を削除するか残して保存します。");
  app.require_subcommand(1);

  CLI::App* inspect = app.add_subcommand("inspect", "ファイルの種類・文字コード・区切り文字・行数・列名を JSON で表示");
  inspect->add_option("FILE", a.input, "CSV/TSV/TXT または Excel ファイル")->required();
  add_replace_invalid(inspect, a);

  CLI::App* groups = app.add_subcommand("groups", "列の値ごとの行数を JSON で表示");
  groups->add_option("FILE", a.input, "CSV/TSV/TXT または Excel ファイル")->required();
  groups->add_option("--column", a.column, "列名")->required();
  add_replace_invalid(groups, a);

  CLI::App* filter = app.add_subcommand("filter", "選んだ値の行を削除する・残して保存");
  filter->add_option("FILE", a.input, "CSV/TSV/TXT または Excel ファイル")->required();
  filter->add_option("--column", a.column, "列名")->required();
  CLI::Option_group* mode = filter->add_option_group("mode", "--keep または --delete のどちらか一つ");
  mode->add_flag("--keep", a.keep, "選んだ値の行だけを残す");
  mode->add_flag("--delete", a.delete_rows, "選んだ値の行を削除する");
  mode->require_option(1);
  // One text per --value, so a value is never taken for the file name.
  filter->add_option("--value", a.values, "対象の値（表示形が一致するセル）。繰り返し指定可")->allow_extra_args(false);
  filter->add_flag("--missing", a.missing, "空のセルの行も対象にする");
  filter->add_option("--output", a.output, "保存先（既定: 入力と同じフォルダの {名前}_filtered{拡張子}）");
  filter->add_flag("--keep-other-sheets", a.keep_other_sheets,
                   "Excel ブックのほかのシートも残す（既定: 絞り込んだシートだけを保存）");
  add_replace_invalid(filter, a);
}

int run(const CLI::App& app, const Arguments& a, std::ostream& out, std::ostream& err, Progress& progress) {
  const LoadChoice choice{a.replace_invalid, &err};
  if (app.got_subcommand("inspect")) {
    inspect_file(path_from_utf8(a.input), out, progress, choice);
  } else if (app.got_subcommand("groups")) {
    print_groups(path_from_utf8(a.input), a.column, out, progress, choice);
  } else {
    FilterRequest request;
    request.input = path_from_utf8(a.input);
    request.column = a.column;
    request.mode = a.keep ? "keep" : "delete";
    request.values = a.values;
    request.missing = a.missing;
    request.load = choice;
    request.save.keep_other_sheets = a.keep_other_sheets;
    if (!a.output.empty()) request.output = path_from_utf8(a.output);
    const FilterOutcome outcome = filter_file(request, progress);
    for (const std::string& value : outcome.unmatched_values)
      err << value_not_in_column(a.column, value) << '\n';
    if (outcome.values_only_note) err << *outcome.values_only_note << '\n';
    out << outcome.rows_read << " 行を読み込み、" << outcome.rows_written
        << " 行を書き出しました：" << utf8_path(outcome.output) << '\n';
  }
  return 0;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool show_progress) {
  CLI::App app("sorvane-cli", "sorvane-cli");
  Arguments arguments;
  define(app, arguments);

  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    err << usage_failure(e.what());
    return 2;
  }

  try {
    Progress progress(show_progress ? &err : nullptr);
    return run(app, arguments, out, err, progress);
  } catch (const UndecodableBytesFailure& e) {
    err << e.what() << '\n' << replace_invalid_hint(e.places(), e.first_line()) << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
}

}  // namespace sorvane::cli
