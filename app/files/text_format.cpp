#include "files/text_format.h"

#include "common/errors.h"
#include "files/files_messages.h"

namespace sorvane {
namespace {

struct NamedSeparator {
  std::string_view name;
  char separator;
  std::string (*shown)();
};
constexpr NamedSeparator kSeparators[] = {
    {"comma", ',', files_messages::comma_separated},
    {"tab", '\t', files_messages::tab_separated},
    {"semicolon", ';', files_messages::semicolon_separated},
};

bool is_output_encoding(std::string_view name) {
  for (std::string_view known : kOutputEncodingNames)
    if (known == name) return true;
  return false;
}

}  // namespace

std::string_view line_end_text(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    default: return "\r\n";
  }
}

std::string_view line_end_name(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::Lf: return "lf";
    case LineEnd::Cr: return "cr";
    default: return "crlf";
  }
}

TextFileFormat text_file_format(std::string_view file_start, std::string_view encoding, char separator,
                                std::string_view text) {
  TextFileFormat format;
  format.separator = separator;
  const std::optional<EncodingChoice> choice = encoding_by_name(encoding);
  format.encoding = choice ? choice->encoding : Encoding::Utf8;
  // A name with a mark reads a file with or without one; the bytes tell.
  if (encoding == "utf-8-sig") {
    format.byte_order_mark = file_start.starts_with(byte_order_mark(Encoding::Utf8));
  } else if (encoding == "utf-16" || encoding == "utf-32") {
    const bool wide = encoding == "utf-32";
    for (Encoding e : {wide ? Encoding::Utf32Le : Encoding::Utf16Le, wide ? Encoding::Utf32Be : Encoding::Utf16Be}) {
      if (!file_start.starts_with(byte_order_mark(e))) continue;
      format.encoding = e;
      format.byte_order_mark = true;
      break;
    }
  }
  // The first line end outside quotes ends the first record.
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '\r' && c != '\n')) continue;
    format.line_end = c == '\n'                                    ? LineEnd::Lf
                      : i + 1 < text.size() && text[i + 1] == '\n' ? LineEnd::CrLf
                                                                   : LineEnd::Cr;
    break;
  }
  format.last_line_end = text.ends_with('\n') || text.ends_with('\r');
  return format;
}

std::optional<char> separator_by_name(std::string_view name) {
  for (const NamedSeparator& s : kSeparators)
    if (s.name == name) return s.separator;
  return std::nullopt;
}

std::string_view separator_cli_name(char separator) {
  for (const NamedSeparator& s : kSeparators)
    if (s.separator == separator) return s.name;
  return {};
}

TextOutputFormat parse_text_output_format(std::optional<std::string_view> encoding,
                                          std::optional<std::string_view> separator, bool same_as_input) {
  TextOutputFormat format;
  if (same_as_input && (encoding || separator)) throw InvalidArgument(files_messages::format_beside_same_format());
  format.same_as_input = same_as_input;
  if (encoding) {
    if (!is_output_encoding(*encoding)) throw InvalidArgument(files_messages::unknown_output_encoding(*encoding));
    format.encoding = std::string(*encoding);
  }
  if (separator) {
    const std::optional<char> ch = separator_by_name(*separator);
    if (!ch) throw InvalidArgument(files_messages::unknown_output_separator(*separator));
    format.separator = *ch;
  }
  return format;
}

std::vector<std::string> text_output_arguments(const TextOutputFormat& format) {
  if (format.same_as_input) return {"--same-format"};
  std::vector<std::string> arguments;
  if (format.encoding != TextOutputFormat().encoding)
    arguments.insert(arguments.end(), {"--encoding", format.encoding});
  if (format.separator != TextOutputFormat().separator)
    arguments.insert(arguments.end(), {"--separator", std::string(separator_cli_name(format.separator))});
  return arguments;
}

CsvFormat resolve_csv_format(const TextOutputFormat& format, const std::optional<TextFileFormat>& input) {
  CsvFormat csv;
  if (format.same_as_input && input) {
    csv.separator = input->separator;
    csv.line_end = line_end_text(input->line_end);
    csv.encoding = input->encoding;
    csv.byte_order_mark = input->byte_order_mark;
    csv.last_line_end = input->last_line_end;
    return csv;
  }
  if (!format.same_as_input) {
    const std::optional<EncodingChoice> choice = encoding_by_name(format.encoding);
    if (!choice || !separator_by_name(separator_cli_name(format.separator)))
      throw InvalidArgument(files_messages::unknown_output_encoding(format.encoding));
    csv.encoding = choice->encoding;
    csv.byte_order_mark = choice->byte_order_mark;
    csv.separator = format.separator;
  }
  return csv;
}

std::string encoding_display_name(Encoding encoding, bool byte_order_mark) {
  switch (encoding) {
    case Encoding::Utf8: return byte_order_mark ? files_messages::utf8_with_byte_order_mark() : "UTF-8";
    case Encoding::Utf16Le: return byte_order_mark ? "UTF-16" : "UTF-16 LE";
    case Encoding::Utf16Be: return byte_order_mark ? "UTF-16" : "UTF-16 BE";
    case Encoding::Utf32Le:
    case Encoding::Utf32Be: return "UTF-32";
    case Encoding::Cp932: return "Shift_JIS (Windows)";
    case Encoding::ShiftJis: return "Shift_JIS";
    case Encoding::EucJp: return "EUC-JP";
    default: return "JIS (ISO-2022-JP)";
  }
}

std::string encoding_display_name(std::string_view encoding_name) {
  if (encoding_name == "utf-32") return "UTF-32";
  if (const std::optional<EncodingChoice> choice = encoding_by_name(encoding_name))
    return encoding_display_name(choice->encoding, choice->byte_order_mark);
  return std::string(encoding_name);
}

std::string separator_display_name(char separator) {
  for (const NamedSeparator& s : kSeparators)
    if (s.separator == separator) return s.shown();
  return {};
}

std::string format_display_name(const CsvFormat& format) {
  return files_messages::format_shown(encoding_display_name(format.encoding, format.byte_order_mark),
                                      separator_display_name(format.separator));
}

}  // namespace sorvane
