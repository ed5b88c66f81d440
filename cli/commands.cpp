#include "commands.h"

#include <nlohmann/json.hpp>

#include "cli_messages.h"
#include "common/errors.h"
#include "common/utf8_path.h"
#include "logic/group_choice.h"
#include "logic/logic_messages.h"
#include "logic/row_filter_logic.h"
#include "table/table_messages.h"

namespace sorvane::cli {
namespace {

using ordered_json = nlohmann::ordered_json;

// Compact JSON; text that is not valid UTF-8 (a workbook may hold any
// bytes) shows U+FFFD rather than failing the whole report.
std::string dump(const ordered_json& j) {
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

LoadResult load(const std::filesystem::path& input, Progress& progress, const LoadChoice& choice) {
  progress.begin("読み込み中");
  LoadResult loaded = load_table_file(input, {.replace_invalid = choice.replace_invalid});
  progress.finish();
  if (loaded.replaced > 0 && choice.notes != nullptr) {
    *choice.notes << replaced_note(loaded.replaced, loaded.first_replaced_line) << '\n';
  }
  return loaded;
}

// The window refuses a table without rows or columns with this message.
void require_rows(const Table& table) {
  if (table.empty()) throw RuntimeFailure(table_messages::empty_table());
}

const Value& column_label(const Table& table, std::string_view column) {
  const auto position = table.find_column_by_text(column);
  if (!position) throw LookupFailure(logic_messages::no_such_column(column));
  return table.column_labels()[*position];
}

std::vector<ValueGroup> group(const Table& table, std::string_view column, Progress& progress) {
  const Value& label = column_label(table, column);
  progress.begin("グループ化中");
  std::vector<ValueGroup> groups = group_column_values(table, label);
  progress.finish();
  return groups;
}

}  // namespace

void inspect_file(const std::filesystem::path& input, std::ostream& out, Progress& progress,
                  const LoadChoice& choice) {
  const LoadResult loaded = load(input, progress, choice);
  ordered_json columns = ordered_json::array();
  for (const Value& label : loaded.table.column_labels()) columns.push_back(text_form(label));
  ordered_json report;
  report["kind"] = loaded.file_type;
  report["encoding"] = loaded.encoding ? ordered_json(*loaded.encoding) : ordered_json(nullptr);
  report["separator"] = loaded.separator ? ordered_json(std::string(1, *loaded.separator)) : ordered_json(nullptr);
  report["sheet"] = loaded.sheet_name ? ordered_json(*loaded.sheet_name) : ordered_json(nullptr);
  report["rows"] = loaded.table.row_count();
  report["columns"] = std::move(columns);
  out << dump(report) << '\n';
}

void print_groups(const std::filesystem::path& input, std::string_view column, std::ostream& out,
                  Progress& progress, const LoadChoice& choice) {
  const LoadResult loaded = load(input, progress, choice);
  require_rows(loaded.table);
  const std::vector<ValueGroup> groups = group(loaded.table, column, progress);
  // Written element by element: a column of unique ids has as many groups as
  // rows, and one JSON document of them all would cost far more memory.
  out << '[';
  for (std::size_t i = 0; i < groups.size(); ++i) {
    ordered_json entry;
    entry["value"] = groups[i].value ? ordered_json(text_form(*groups[i].value)) : ordered_json(nullptr);
    entry["count"] = groups[i].indices.size();
    out << (i ? "," : "") << dump(entry);
  }
  out << "]\n";
}

std::filesystem::path default_output_path(const std::filesystem::path& input) {
  std::string name = make_default_filtered_name(input);
  if (file_extension(input) == ".xls") name += 'x';
  return input.parent_path() / path_from_utf8(name);
}

FilterOutcome filter_file(const FilterRequest& request, Progress& progress) {
  const LoadResult loaded = load(request.input, progress, request.load);
  const Table& table = loaded.table;
  require_rows(table);
  column_label(table, request.column);  // an unknown column fails also when nothing is chosen

  FilterOutcome outcome;
  outcome.rows_read = table.row_count();
  outcome.output = request.output ? *request.output : default_output_path(request.input);

  // No value and no --missing asks nothing: an unchanged copy, as in the window.
  const std::vector<ValueGroup> groups =
      request.values.empty() && !request.missing ? std::vector<ValueGroup>{} : group(table, request.column, progress);
  GroupChoice choice = choice_by_texts(groups, request.values, request.missing);
  outcome.unmatched_values = std::move(choice.unmatched_texts);
  const Table result = table_to_save(table, groups, choice, request.mode);

  progress.begin("書き出し中");
  outcome.values_only_note =
      save_dataframe(result, outcome.output, loaded.file_type, request.input, nullptr, request.save).values_only_note;
  progress.finish();
  outcome.rows_written = result.row_count();
  return outcome;
}

}  // namespace sorvane::cli
