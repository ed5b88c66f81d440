#pragma once
// The Japanese texts of sorvane-cli's failures and notes, gathered so their
// wording reads in one place. CLI11's usage errors are retold: the parser
// only has English sentences, so its known forms are recognised and said in
// Japanese; anything else keeps CLI11's text in parentheses. The commands'
// and options' descriptions are here too.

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
std::string one_mode_only();
std::string mode_needed();
std::string column_needed();
std::string unknown_order(const std::string& order);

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

// "{read} 行を読み込み、{written} 行を書き出しました：{output}"
std::string rows_written(std::size_t read, std::size_t written, const std::string& output);

// The steps the progress line names, and its closing "  0.42 秒".
std::string reading_step();
std::string grouping_step();
std::string writing_step();
std::string seconds_taken(double seconds);

// The descriptions of the program, its commands and their options.
namespace help {
std::string replace_invalid();
std::string column_group();
std::string column();
std::string column_number();
std::string order();
std::string program();
std::string inspect();
std::string input_file();
std::string groups();
std::string filter();
std::string input_files();
std::string keep();
std::string delete_rows();
std::string value();
std::string missing();
std::string output();
std::string recipe();
std::string save_recipe();
std::string dry_run();
std::string strict();
std::string keep_other_sheets();
std::string encoding();
std::string separator();
std::string same_format();
}  // namespace help

}  // namespace sorvane::cli
