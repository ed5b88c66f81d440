#include "commands.h"

#include <nlohmann/json.hpp>

#include "cli_messages.h"
#include "common/errors.h"
#include "common/utf8_path.h"
#include "logic/column_choice.h"
#include "logic/column_grouping.h"
#include "logic/group_choice.h"
#include "logic/group_texts.h"
#include "logic/logic_messages.h"
#include "logic/row_filter_logic.h"
#include "table/table_messages.h"

namespace sorvane::cli {
namespace {

using ordered_json = nlohmann::ordered_json;

// Compact JSON; text that is not valid UTF-8 (a workbook may hold any
// bytes) shows U+FFFD rather than failing the whole report.
std::string dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

LoadResult load(const std::filesystem::path& input, Progress& progress, const LoadChoice& choice) {
  progress.begin(reading_step());
  LoadResult loaded = load_table_file(input, {.replace_invalid = choice.replace_invalid});
  progress.finish();
  if (loaded.replaced > 0 && choice.notes != nullptr) {
    *choice.notes << replaced_note(loaded.replaced, loaded.first_replaced_line) << '\n';
  }
  if (const std::uint64_t formulas = loaded.table.formulas_without_result(); formulas > 0 && choice.notes != nullptr)
    *choice.notes << table_messages::formulas_without_result(formulas) << '\n';
  return loaded;
}

// The window refuses a table without rows or columns with this message.
void require_rows(const Table& table) {
  if (table.empty()) throw RuntimeFailure(table_messages::empty_table());
}

// The position of the chosen column. A label two columns carry is refused
// with their numbers, never taken as the first of them.
std::size_t column_position(const Table& table, const ColumnChoice& column) {
  if (column.number) {
    if (*column.number < 1 || static_cast<unsigned long long>(*column.number) > table.column_count())
      throw LookupFailure(logic_messages::no_column_number(*column.number, table.column_count()));
    return static_cast<std::size_t>(*column.number - 1);
  }
  const std::vector<std::size_t> positions = columns_labelled(table, column.label);
  if (positions.empty()) throw LookupFailure(logic_messages::no_such_column(column.label));
  if (positions.size() > 1)
    throw LookupFailure(logic_messages::ambiguous_column(column.label, positions) + column_number_hint());
  return positions.front();
}

std::vector<ValueGroup> group(const Table& table, std::size_t column, Progress& progress) {
  progress.begin(grouping_step());
  std::vector<ValueGroup> groups = group_column_values(table, column);
  progress.finish();
  return groups;
}

// The requested column's position: as chosen, or as a recipe names it (its
// position decides only where the header repeats).
std::size_t column_position(const Table& table, const FilterRequest& request) {
  if (request.recipe_position) return find_recipe_column(table, request.column.label, *request.recipe_position);
  return column_position(table, request.column);
}

std::vector<ValueText> chosen_values(const FilterRequest& request) {
  std::vector<ValueText> values(request.values.begin(), request.values.end());
  if (request.missing) values.emplace_back(std::nullopt);
  return values;
}

ordered_json value_json(const ValueText& value) { return value ? ordered_json(*value) : ordered_json(nullptr); }

}  // namespace

void inspect_file(const std::filesystem::path& input, std::ostream& out, Progress& progress, const LoadChoice& choice) {
  const LoadResult loaded = load(input, progress, choice);
  ordered_json columns = ordered_json::array();
  for (const Value& label : loaded.table.column_labels()) columns.push_back(text_form(label));
  ordered_json report;
  report["kind"] = loaded.file_type;
  report["encoding"] = loaded.encoding ? ordered_json(*loaded.encoding) : ordered_json(nullptr);
  report["separator"] = loaded.separator ? ordered_json(std::string(1, *loaded.separator)) : ordered_json(nullptr);
  const std::optional<TextFileFormat>& text = loaded.text_format;
  report["line_end"] = text ? ordered_json(std::string(line_end_name(text->line_end))) : ordered_json(nullptr);
  report["byte_order_mark"] = text ? ordered_json(text->byte_order_mark) : ordered_json(nullptr);
  report["sheet"] = loaded.sheet_name ? ordered_json(*loaded.sheet_name) : ordered_json(nullptr);
  report["rows"] = loaded.table.row_count();
  report["columns"] = std::move(columns);
  // Formula cells read as empty because the file holds no result for them.
  report["formulas_without_result"] =
      text ? ordered_json(nullptr) : ordered_json(loaded.table.formulas_without_result());
  out << dump(report) << '\n';
}

void print_groups(const std::filesystem::path& input, const ColumnChoice& column, std::ostream& out, Progress& progress,
                  const LoadChoice& choice, GroupOrder order) {
  const LoadResult loaded = load(input, progress, choice);
  require_rows(loaded.table);
  const std::size_t position = column_position(loaded.table, column);
  const std::vector<ValueGroup> groups = group(loaded.table, position, progress);
  const GroupTexts texts(ColumnTexts(loaded.table, position), groups);
  const std::vector<std::size_t> ids = display_order(groups, order, &loaded.table.text_readings());
  // Written element by element: a column of unique ids has as many groups as
  // rows, and one JSON document of them all would cost far more memory.
  out << '[';
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const std::size_t i = ids[k];
    ordered_json entry;
    entry["value"] = groups[i].value ? ordered_json(text_form(*groups[i].value)) : ordered_json(nullptr);
    entry["shown"] = texts.shown(groups[i], i);  // as the window lists it
    entry["count"] = groups[i].indices.size();
    out << (k ? "," : "") << dump(entry);
  }
  out << "]\n";
}

FilterOutcome filter_file(const FilterRequest& request, Progress& progress) {
  const LoadResult loaded = load(request.input, progress, request.load);
  const Table& table = loaded.table;
  require_rows(table);
  // An unknown or ambiguous column fails also when nothing is chosen.
  const std::size_t position = column_position(table, request);

  FilterOutcome outcome;
  outcome.rows_read = table.row_count();
  const bool text_table = loaded.file_type == "csv";
  if (!text_table && request.format != TextOutputFormat()) throw RuntimeFailure(format_for_workbook());
  const CsvFormat format = resolve_csv_format(request.format, loaded.text_format);
  outcome.output =
      request.output ? *request.output
                     : default_output_path(request.input, text_table ? std::optional(format.separator) : std::nullopt);
  outcome.column_label = text_form(table.column_labels()[position]);

  // No value and no --missing asks nothing: an unchanged copy, as in the
  // window. The groups are still needed to compare or to save a recipe.
  const bool asks = !request.values.empty() || request.missing;
  const std::vector<ValueGroup> groups =
      asks || request.seen_values || request.save_recipe ? group(table, position, progress) : std::vector<ValueGroup>{};
  GroupChoice choice;
  if (request.seen_values) {
    // A recipe is laid over the column as the window lays it.
    RecipeRun run = apply_recipe(groups, chosen_values(request), *request.seen_values);
    choice = std::move(run.choice);
    outcome.differences = std::move(run.differences);
    outcome.unmatched_values = std::move(choice.unmatched_texts);
  } else {
    choice = choice_by_texts(groups, request.values, request.missing);
    outcome.unmatched_values = std::move(choice.unmatched_texts);
    outcome.differences.missing.assign(outcome.unmatched_values.begin(), outcome.unmatched_values.end());
  }
  const Table result = table_to_save(table, groups, choice, request.mode);
  outcome.rows_written = result.row_count();
  if (request.dry_run || (request.strict && !outcome.differences.empty())) return outcome;

  progress.begin(writing_step());
  SaveOptions options = request.save;
  options.text_format = format;
  outcome.values_only_note =
      save_dataframe(result, outcome.output, loaded.file_type, request.input, nullptr, options).values_only_note;
  progress.finish();
  outcome.written = true;

  if (request.save_recipe) {
    Recipe recipe;
    recipe.column_header = text_form(table.column_labels()[position]);
    recipe.column_position = position + 1;
    recipe.mode = request.mode;
    recipe.values = chosen_values(request);
    recipe.output = recipe_output_format(request.format);
    recipe.keep_other_sheets = request.save.keep_other_sheets;
    recipe.column_values = value_texts(groups);
    write_recipe_file(*request.save_recipe, recipe);
  }
  return outcome;
}

FilterRequest request_from_recipe(const Recipe& recipe, const std::filesystem::path& input) {
  FilterRequest request;
  request.input = input;
  request.column = {recipe.column_header, std::nullopt};
  request.recipe_position = recipe.column_position;
  request.seen_values = recipe.column_values;
  request.mode = recipe.mode;
  for (const ValueText& value : recipe.values) {
    if (value) request.values.push_back(*value);
    else request.missing = true;
  }
  request.format = text_output_format(recipe.output);
  request.save.keep_other_sheets = recipe.keep_other_sheets;
  return request;
}

std::string dry_run_report(const FilterRequest& request, const FilterOutcome& outcome) {
  ordered_json unseen = ordered_json::array();
  for (const UnseenValue& value : outcome.differences.unseen)
    unseen.push_back({{"value", value_json(value.value)}, {"count", value.rows}});
  ordered_json missing = ordered_json::array();
  for (const ValueText& value : outcome.differences.missing) missing.push_back(value_json(value));
  ordered_json report;
  report["file"] = utf8_path(request.input);
  report["output"] = utf8_path(outcome.output);
  report["mode"] = request.mode;
  report["rows_read"] = outcome.rows_read;
  report["rows_written"] = outcome.rows_written;
  report["unseen_values"] = std::move(unseen);
  report["missing_values"] = std::move(missing);
  return dump(report);
}

}  // namespace sorvane::cli
