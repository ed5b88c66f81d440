#pragma once
// How a text table is written: the format a file was read in, the format a
// user chooses for the saved file (a named encoding and separator, or the
// input's own), and the names both are shown and typed by.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/csv/csv_writer.h"
#include "text/encode.h"

namespace sorvane {

enum class LineEnd : std::uint8_t { CrLf, Lf, Cr };
std::string_view line_end_text(LineEnd line_end);  // "\r\n", "\n", "\r"
std::string_view line_end_name(LineEnd line_end);  // "crlf", "lf", "cr"

// The format a text table was read in: all a save in the same format needs.
struct TextFileFormat {
  Encoding encoding = Encoding::Utf8;
  bool byte_order_mark = false;
  char separator = ',';
  LineEnd line_end = LineEnd::CrLf;  // the first record's
  bool last_line_end = true;         // whether the file ends with a line end
  friend bool operator==(const TextFileFormat&, const TextFileFormat&) = default;
};

// The format of a text file read as `encoding` with `separator`: file_start
// is the file's first bytes (its byte-order mark), text what it decoded to.
TextFileFormat text_file_format(std::string_view file_start, std::string_view encoding, char separator,
                                std::string_view text);

// What a save is asked for. The default is the tool's own: comma-separated
// UTF-8 with a byte-order mark and CRLF, which Excel opens as it should.
struct TextOutputFormat {
  std::string encoding = "utf-8-sig";  // one of kOutputEncodingNames
  char separator = ',';
  bool same_as_input = false;  // the input's format; encoding and separator unused
  friend bool operator==(const TextOutputFormat&, const TextOutputFormat&) = default;
};

// The encoding names a save accepts, the default first.
inline constexpr std::string_view kOutputEncodingNames[] = {
    "utf-8-sig", "utf-8", "utf-16", "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp"};

// "comma", "tab", "semicolon" and back; nullopt / empty for others.
std::optional<char> separator_by_name(std::string_view name);
std::string_view separator_cli_name(char separator);

// The format the command line's --encoding, --separator and --same-format
// ask for (absent: the defaults). Throws InvalidArgument with the complete
// Japanese message for an unknown name, or for a name beside --same-format.
TextOutputFormat parse_text_output_format(std::optional<std::string_view> encoding,
                                          std::optional<std::string_view> separator, bool same_as_input);
// The command-line arguments that ask for format; none for the default.
std::vector<std::string> text_output_arguments(const TextOutputFormat& format);

// The writer's format for a save asked as `format` of a table read as
// `input` (absent for a table read from no text file, which then gets the
// default).
CsvFormat resolve_csv_format(const TextOutputFormat& format, const std::optional<TextFileFormat>& input);

// Names shown to users, the one naming of every window and message:
// "UTF-8 (BOM付き)", "UTF-8", "UTF-16", "UTF-16 LE", "UTF-16 BE", "UTF-32",
// "Shift_JIS (Windows)" (cp932), "Shift_JIS", "EUC-JP", "JIS (ISO-2022-JP)".
// By encoding name; by what a file holds.
std::string encoding_display_name(std::string_view encoding_name);
std::string encoding_display_name(Encoding encoding, bool byte_order_mark);
// "カンマ区切り", "タブ区切り", "セミコロン区切り".
std::string separator_display_name(char separator);
// "Shift_JIS (Windows)・タブ区切り".
std::string format_display_name(const CsvFormat& format);

}  // namespace sorvane
