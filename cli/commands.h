#pragma once
// The three jobs of sorvane-cli on top of data_io and row_filter_logic.
// Results go to `out`; failures are the exceptions of the layers below,
// with their Japanese messages, plus RuntimeFailure/LookupFailure here.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_io.h"
#include "files/recipe.h"
#include "logic/group_order.h"
#include "logic/recipe_match.h"
#include "progress.h"

namespace sorvane::cli {

// How the input is read: with --replace-invalid, undecodable bytes of a
// text table become U+FFFD, and a note on how many goes to `notes`.
struct LoadChoice {
  bool replace_invalid = false;
  std::ostream* notes = nullptr;
};

// Writes {"kind", "encoding", "separator", "line_end", "byte_order_mark",
// "sheet", "rows", "columns"} as one line; line_end is "crlf", "lf" or "cr".
void inspect_file(const std::filesystem::path& input, std::ostream& out, Progress& progress,
                  const LoadChoice& choice = {});

// The column a command works on: by its label, or by its number (1-based)
// where labels repeat.
struct ColumnChoice {
  std::string label;
  std::optional<long long> number;
};

// Writes the groups of the column as [{"value", "count"}, …] in `order`,
// the window's orders (display_order), the missing group's value as null.
void print_groups(const std::filesystem::path& input, const ColumnChoice& column, std::ostream& out, Progress& progress,
                  const LoadChoice& choice = {}, GroupOrder order = GroupOrder::FirstAppearance);

struct FilterRequest {
  std::filesystem::path input;
  ColumnChoice column;
  // Set from a recipe: the column's 1-based position, which decides where
  // the file holds the recipe's header more than once, and the values the
  // column held when the recipe was made, which the file's values are
  // compared with.
  std::optional<std::size_t> recipe_position;
  std::optional<std::vector<ValueText>> seen_values;
  std::string mode;  // "keep" or "delete"
  std::vector<std::string> values;
  bool missing = false;
  std::optional<std::filesystem::path> output;
  LoadChoice load;
  // How a text table is written (--encoding, --separator, --same-format).
  TextOutputFormat format;
  // How a workbook is written (--keep-other-sheets).
  SaveOptions save;
  // Nothing is written: the outcome tells what a run would do.
  bool dry_run = false;
  // Nothing is written when the column's values differ from the recipe's.
  bool strict = false;
  // Where the recipe of this run is saved, after its output.
  std::optional<std::filesystem::path> save_recipe;
};

struct FilterOutcome {
  std::size_t rows_read = 0;
  std::size_t rows_written = 0;  // rows the output holds, or would hold
  std::filesystem::path output;
  bool written = false;
  std::vector<std::string> unmatched_values;  // --value texts that name no group
  std::string column_label;                   // the chosen column's label as text
  // Against the recipe (seen_values); without one, `missing` holds the
  // unmatched values and `unseen` stays empty.
  RecipeDifferences differences;
  std::optional<std::string> values_only_note;  // why a workbook kept only its values
};

FilterOutcome filter_file(const FilterRequest& request, Progress& progress);

// The request a recipe makes for `input`.
FilterRequest request_from_recipe(const Recipe& recipe, const std::filesystem::path& input);

// One line of JSON: {"file", "output", "mode", "rows_read", "rows_written",
// "unseen_values": [{"value", "count"}], "missing_values": [value, …]}.
std::string dry_run_report(const FilterRequest& request, const FilterOutcome& outcome);

}  // namespace sorvane::cli
