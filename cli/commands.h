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
#include "progress.h"

namespace sorvane::cli {

// How the input is read: with --replace-invalid, undecodable bytes of a
// text table become U+FFFD, and a note on how many goes to `notes`.
struct LoadChoice {
  bool replace_invalid = false;
  std::ostream* notes = nullptr;
};

// Writes {"kind", "encoding", "separator", "rows", "columns"} as one line.
void inspect_file(const std::filesystem::path& input, std::ostream& out, Progress& progress,
                  const LoadChoice& choice = {});

// Writes the groups of the column as [{"value", "count"}, …] in global-id
// order, the missing group's value as null.
void print_groups(const std::filesystem::path& input, std::string_view column, std::ostream& out,
                  Progress& progress, const LoadChoice& choice = {});

struct FilterRequest {
  std::filesystem::path input;
  std::string column;
  std::string mode;  // "keep" or "delete"
  std::vector<std::string> values;
  bool missing = false;
  std::optional<std::filesystem::path> output;
  LoadChoice load;
  SaveOptions save;
};

struct FilterOutcome {
  std::size_t rows_read = 0;
  std::size_t rows_written = 0;
  std::filesystem::path output;
  std::vector<std::string> unmatched_values;  // --value texts that name no group
  std::optional<std::string> values_only_note;  // why a workbook kept only its values
};

FilterOutcome filter_file(const FilterRequest& request, Progress& progress);

// The default filtered name beside the input; a legacy .xls input gets an
// .xlsx name, since workbooks are written only as .xlsx/.xlsm.
std::filesystem::path default_output_path(const std::filesystem::path& input);

}  // namespace sorvane::cli
