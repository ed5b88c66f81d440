#pragma once
// The Japanese texts of sorvane-cli's failures and notes, gathered so their
// wording reads in one place. CLI11's usage errors are retold: the parser
// only has English sentences, so its known forms are recognised and said in
// Japanese; anything else keeps CLI11's text in parentheses. Help texts stay
// beside the options they describe.

#include <cstddef>
#include <optional>
#include <string>

namespace sorvane::cli {

// The Japanese sentence for a CLI11 ParseError's what().
std::string japanese_usage_error(const std::string& english);

// What a wrong command line prints: the retold error, then the usage.
std::string usage_failure(const std::string& english);

// The same for a mistake the parser cannot see, already in Japanese.
std::string usage_mistake(const std::string& reason);
// Those reasons.
std::string recipe_excludes_choice();
std::string strict_needs_recipe();
std::string several_files_need_recipe();
std::string one_file_only(const std::string& option);

// Follows an UndecodableBytesFailure's own message.
std::string replace_invalid_hint(std::size_t places, std::size_t first_line);

// Follows the logic layer's message on a label several columns carry.
std::string column_number_hint();

// Notes on the error stream; the command still succeeds.
std::string replaced_note(std::size_t places, std::size_t first_line);
std::string value_not_in_column(const std::string& column, const std::string& value);
// A value the recipe never saw, with its rows, kept or dropped by `mode`;
// a chosen value of the recipe that the column no longer holds. An absent
// value is the empty cells.
std::string unseen_value_note(const std::optional<std::string>& value, std::size_t rows, const std::string& mode);
std::string missing_value_note(const std::string& column, const std::optional<std::string>& value);

// Summary lines of filter, one per file.
std::string not_written_for_differences(const std::string& file);
std::string file_failed(const std::string& file);

// --encoding, --separator or --same-format given for a workbook.
std::string format_for_workbook();

}  // namespace sorvane::cli
