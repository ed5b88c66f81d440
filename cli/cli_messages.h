#pragma once
// The Japanese texts of sorvane-cli's failures and notes, gathered so their
// wording reads in one place. CLI11's usage errors are retold: the parser
// only has English sentences, so its known forms are recognised and said in
// Japanese; anything else keeps CLI11's text in parentheses. Help texts stay
// beside the options they describe.

#include <cstddef>
#include <string>

namespace sorvane::cli {

// The Japanese sentence for a CLI11 ParseError's what().
std::string japanese_usage_error(const std::string& english);

// What a wrong command line prints: the retold error, then the usage.
std::string usage_failure(const std::string& english);

// Follows an UndecodableBytesFailure's own message.
std::string replace_invalid_hint(std::size_t places, std::size_t first_line);

// Notes on the error stream; the command still succeeds.
std::string replaced_note(std::size_t places, std::size_t first_line);
std::string value_not_in_column(const std::string& column, const std::string& value);

// --encoding, --separator or --same-format given for a workbook.
std::string format_for_workbook();

}  // namespace sorvane::cli
