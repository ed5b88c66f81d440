#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "cli_messages.h"
#include "commands.h"
#include "common/errors.h"
#include "common/utf8_path.h"

namespace sorvane::cli {
namespace {

struct Arguments {
  std::string input;
  std::vector<std::string> inputs;  // filter's files
  std::string column;
  long long column_number = 0;
  bool keep = false;
  bool delete_rows = false;
  std::vector<std::string> values;
  bool missing = false;
  std::string output;
  bool replace_invalid = false;
  std::string recipe;
  std::string save_recipe;
  bool dry_run = false;
  bool strict = false;
  std::string encoding;
  std::string separator;
  bool same_format = false;
  CLI::Option* encoding_option = nullptr;
  CLI::Option* separator_option = nullptr;
  bool keep_other_sheets = false;
  std::string order = "appearance";  // groups'
};

// A usage mistake CLI11 cannot see: the reason in Japanese.
class UsageMistake : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void add_replace_invalid(CLI::App* command, Arguments& a) {
  command->add_flag("--replace-invalid", a.replace_invalid, help::replace_invalid());
}

// --column LABEL or --column-number N, exactly one: a label two columns
// carry is refused, and the number tells them apart.
// filter takes neither with a recipe, which names the column itself.
void add_column_choice(CLI::App* command, Arguments& a, bool required = true) {
  CLI::Option_group* column = command->add_option_group("column", help::column_group());
  column->add_option("--column", a.column, help::column());
  column->add_option("--column-number", a.column_number, help::column_number());
  if (required) {
    column->require_option(1);
  } else {
    column->require_option(0, 1);
  }
}

// The parser's help texts stay in CLI11's English; its errors are retold in
// Japanese and the descriptions are ours (all in cli_messages).
void define(CLI::App& app, Arguments& a) {
  app.description(help::program());
  app.require_subcommand(1);

  CLI::App* inspect = app.add_subcommand("inspect", help::inspect());
  inspect->add_option("FILE", a.input, help::input_file())->required();
  add_replace_invalid(inspect, a);

  CLI::App* groups = app.add_subcommand("groups", help::groups());
  groups->add_option("FILE", a.input, help::input_file())->required();
  add_column_choice(groups, a);
  groups->add_option("--order", a.order, help::order());
  add_replace_invalid(groups, a);

  CLI::App* filter = app.add_subcommand("filter", help::filter());
  filter->add_option("FILE", a.inputs, help::input_files())->required();
  // The column and the mode are required unless a recipe gives them; see check_filter.
  add_column_choice(filter, a, false);
  filter->add_flag("--keep", a.keep, help::keep());
  filter->add_flag("--delete", a.delete_rows, help::delete_rows());
  // One text per --value, so a value is never taken for the file name.
  filter->add_option("--value", a.values, help::value())->allow_extra_args(false);
  filter->add_flag("--missing", a.missing, help::missing());
  filter->add_option("--output", a.output, help::output());
  filter->add_option("--recipe", a.recipe, help::recipe());
  CLI::Option* save = filter->add_option("--save-recipe", a.save_recipe, help::save_recipe());
  CLI::Option* dry = filter->add_flag("--dry-run", a.dry_run, help::dry_run());
  dry->excludes(save);
  filter->add_flag("--strict", a.strict, help::strict());
  filter->add_flag("--keep-other-sheets", a.keep_other_sheets, help::keep_other_sheets());
  add_replace_invalid(filter, a);
  a.encoding_option = filter->add_option("--encoding", a.encoding, help::encoding());
  a.separator_option = filter->add_option("--separator", a.separator, help::separator());
  filter->add_flag("--same-format", a.same_format, help::same_format());
}

ColumnChoice column_choice(const CLI::App& app, const Arguments& a) {
  const CLI::App* command = app.got_subcommand("groups") ? app.get_subcommand("groups") : app.get_subcommand("filter");
  if (command->count("--column-number") > 0) return {{}, a.column_number};
  return {a.column, std::nullopt};
}

// groups' --order: the window's three orders.
GroupOrder group_order(const Arguments& a) {
  if (a.order == "appearance") return GroupOrder::FirstAppearance;
  if (a.order == "count") return GroupOrder::MostRows;
  if (a.order == "value") return GroupOrder::ByValue;
  throw UsageMistake(unknown_order(a.order));
}

// The rules between filter's options that CLI11 cannot state.
void check_filter(const CLI::App& app, const Arguments& a) {
  const CLI::App* filter = app.get_subcommand("filter");
  const bool column_given = filter->count("--column") + filter->count("--column-number") > 0;
  if (a.keep && a.delete_rows) throw UsageMistake(one_mode_only());
  if (!a.recipe.empty()) {
    if (column_given || a.keep || a.delete_rows || !a.values.empty() || a.missing)
      throw UsageMistake(recipe_excludes_choice());
  } else {
    if (!column_given) throw UsageMistake(column_needed());
    if (!a.keep && !a.delete_rows) throw UsageMistake(mode_needed());
    if (a.strict) throw UsageMistake(strict_needs_recipe());
    if (a.inputs.size() > 1) throw UsageMistake(several_files_need_recipe());
  }
  if (a.inputs.size() > 1 && !a.output.empty()) throw UsageMistake(one_file_only("--output"));
  if (a.inputs.size() > 1 && !a.save_recipe.empty()) throw UsageMistake(one_file_only("--save-recipe"));
}

FilterRequest filter_request(const CLI::App& app, const Arguments& a, const TextOutputFormat& format,
                             const std::optional<Recipe>& recipe, const std::string& input, const LoadChoice& choice) {
  FilterRequest request;
  if (recipe) {
    request = request_from_recipe(*recipe, path_from_utf8(input));
  } else {
    request.input = path_from_utf8(input);
    request.column = column_choice(app, a);
    request.mode = a.keep ? "keep" : "delete";
    request.values = a.values;
    request.missing = a.missing;
    request.format = format;
    request.save.keep_other_sheets = a.keep_other_sheets;
  }
  request.load = choice;
  if (!a.output.empty()) request.output = path_from_utf8(a.output);
  if (!a.save_recipe.empty()) request.save_recipe = path_from_utf8(a.save_recipe);
  request.dry_run = a.dry_run;
  request.strict = a.strict;
  return request;
}

// What a run that wrote (or would write) tells beside its summary line.
void print_notes(const FilterRequest& request, const FilterOutcome& outcome, std::ostream& err) {
  if (!request.seen_values) {
    for (const std::string& value : outcome.unmatched_values)
      err << value_not_in_column(outcome.column_label, value) << '\n';
    return;
  }
  for (const UnseenValue& unseen : outcome.differences.unseen)
    err << unseen_value_note(unseen.value, unseen.rows, request.mode) << '\n';
  for (const ValueText& missing : outcome.differences.missing)
    err << missing_value_note(outcome.column_label, missing) << '\n';
}

enum class FileResult { Done, Differs, Failed };

FileResult filter_one(const FilterRequest& request, bool several, std::ostream& out, std::ostream& err,
                      Progress& progress) {
  try {
    const FilterOutcome outcome = filter_file(request, progress);
    if (request.dry_run) {
      out << dry_run_report(request, outcome) << '\n';
      return request.strict && !outcome.differences.empty() ? FileResult::Differs : FileResult::Done;
    }
    print_notes(request, outcome, err);
    if (outcome.values_only_note) err << *outcome.values_only_note << '\n';
    if (!outcome.written) {
      out << not_written_for_differences(utf8_path(request.input)) << '\n';
      return FileResult::Differs;
    }
    out << rows_written(outcome.rows_read, outcome.rows_written, utf8_path(outcome.output)) << '\n';
    return FileResult::Done;
  } catch (const std::exception& e) {
    if (!several) throw;
    // One file's failure does not stop the others; its line says which file.
    const auto* undecodable = dynamic_cast<const UndecodableBytesFailure*>(&e);
    err << utf8_path(request.input) << ": " << e.what() << '\n';
    if (undecodable) err << replace_invalid_hint(undecodable->places(), undecodable->first_line()) << '\n';
    out << file_failed(utf8_path(request.input)) << '\n';
    return FileResult::Failed;
  }
}

int run_filter(const CLI::App& app, const Arguments& a, const TextOutputFormat& format, std::ostream& out,
               std::ostream& err, Progress& progress, const LoadChoice& choice) {
  std::optional<Recipe> recipe;
  if (!a.recipe.empty()) recipe = read_recipe_file(path_from_utf8(a.recipe));
  const bool several = a.inputs.size() > 1;
  bool failed = false;
  bool differs = false;
  for (const std::string& input : a.inputs) {
    const FileResult result =
        filter_one(filter_request(app, a, format, recipe, input, choice), several, out, err, progress);
    failed = failed || result == FileResult::Failed;
    differs = differs || result == FileResult::Differs;
  }
  return failed ? 1 : differs ? 3 : 0;
}

int run(const CLI::App& app, const Arguments& a, const TextOutputFormat& format, std::ostream& out, std::ostream& err,
        Progress& progress) {
  const LoadChoice choice{a.replace_invalid, &err};
  if (app.got_subcommand("inspect")) {
    inspect_file(path_from_utf8(a.input), out, progress, choice);
  } else if (app.got_subcommand("groups")) {
    print_groups(path_from_utf8(a.input), column_choice(app, a), out, progress, choice, group_order(a));
  } else {
    return run_filter(app, a, format, out, err, progress, choice);
  }
  return 0;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool show_progress) {
  CLI::App app("sorvane-cli", "sorvane-cli");
  // CLI11 reads "/name" as an option on Windows; there it is a path from the
  // drive's root ("/data/売上.csv"), and every option here starts with "-".
  app.allow_windows_style_options(false);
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
  if (app.got_subcommand("filter") || app.got_subcommand("groups")) {
    try {
      app.got_subcommand("filter") ? check_filter(app, arguments) : static_cast<void>(group_order(arguments));
    } catch (const UsageMistake& e) {
      err << usage_mistake(e.what());
      return 2;
    }
  }

  TextOutputFormat format;
  try {
    format = parse_text_output_format(
        arguments.encoding_option->count() ? std::optional<std::string_view>(arguments.encoding) : std::nullopt,
        arguments.separator_option->count() ? std::optional<std::string_view>(arguments.separator) : std::nullopt,
        arguments.same_format);
  } catch (const InvalidArgument& e) {
    err << e.what() << '\n';
    return 2;
  }

  try {
    Progress progress(show_progress ? &err : nullptr);
    return run(app, arguments, format, out, err, progress);
  } catch (const UndecodableBytesFailure& e) {
    err << e.what() << '\n' << replace_invalid_hint(e.places(), e.first_line()) << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
}

}  // namespace sorvane::cli
