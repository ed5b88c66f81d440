#pragma once
// CSV writer: a header record of the column labels and no row-label column,
// by default in UTF-8 with a byte-order mark, comma-separated, with CRLF
// line ends (CsvFormat chooses others). Fields that hold the separator, a
// double quote, CR or LF are quoted with inner quotes doubled; text cells
// are written exactly as they are held, other cells in their text form,
// missing cells as empty fields.

#include <exception>
#include <functional>
#include <string_view>

#include "table/table.h"
#include "text/encode.h"

namespace sorvane {

class JobProgress;

// Receives the output in large chunks, in order. May throw; the writer stops.
using ByteSink = std::function<void(std::string_view chunk)>;

// How the text is laid out and written.
struct CsvFormat {
  char separator = ',';  // ',', '\t' or ';'
  std::string_view line_end = "\r\n";
  Encoding encoding = Encoding::Utf8;
  bool byte_order_mark = true;  // written only for the Unicode encodings
  bool last_line_end = true;    // false: the last record ends without one
};

// A cell or label holds a character the format's encoding cannot hold. The
// writer stops at it; where it is, and how many more there are, is for the
// caller to find (find_unencodable over the cells).
class UnencodableCharacter : public std::exception {
 public:
  const char* what() const noexcept override { return "unencodable character"; }
};

// Streams `table` as CSV into `sink`, one buffer at a time. With a
// progress, counts the rows written and stops with JobCancelled once it asks.
void write_csv(const Table& table, const ByteSink& sink, JobProgress* progress = nullptr, const CsvFormat& format = {});

}  // namespace sorvane
