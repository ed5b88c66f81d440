#pragma once
// Our CSV reader over UTF-8 text. Its rules keep every cell as the file has
// it, so a saved file holds the same texts:
// - every non-empty field is text, exactly as written (no number or date
//   inference, no "NA"-style markers); only an empty field is missing;
// - fields may be quoted ("..."), with "" for a quote and separators and line
//   breaks inside; text after a closing quote is kept as written; a quote
//   inside an unquoted field is literal; an unterminated quote is malformed;
// - records end at LF, CRLF or CR; fully empty lines are skipped;
// - the first record gives the column labels, exactly (empty and duplicate
//   labels included); a record with fewer fields is padded with missing
//   cells (at most eight cells a text byte in all, beyond which the parse
//   throws ResourceFailure); surplus fields that are all empty are dropped,
//   a surplus field with text is malformed;
// - text with no record at all has no columns, which is malformed.
// Malformed input throws RuntimeFailure naming the line.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace sorvane {
class JobProgress;
namespace csv {
struct Rows;
}

struct CsvOptions {
  char separator = ',';
  // Texts of at least this many bytes are parsed in chunks on several threads.
  std::size_t parallel_min_bytes = std::size_t{8} << 20;
  // 0: one thread per core.
  unsigned threads = 0;
  // Optional: receives the bytes parsed and is asked, every few thousand
  // records, whether to stop (the parse then throws JobCancelled).
  JobProgress* progress = nullptr;
};

// One parse of a text with one separator. Parsing only reads the text, so
// the same text can be tried with other separators; the accepted parse then
// takes the text over as its table's text store.
class CsvParse {
 public:
  CsvParse(CsvParse&&) noexcept;
  CsvParse& operator=(CsvParse&&) noexcept;
  ~CsvParse();

  std::size_t column_count() const { return labels_.size(); }
  std::size_t row_count() const;
  // Builds the table. `text` must hold the bytes that were parsed; quoted
  // texts are unescaped in place (which only shortens them).
  Table into_table(TextStore text) &&;

 private:
  friend CsvParse parse_csv(std::string_view text, const CsvOptions& options, std::size_t begin);
  CsvParse();

  std::vector<Value> labels_;
  std::unique_ptr<csv::Rows> rows_;
};

// Parses text from byte `begin` on (past a byte-order mark, say).
CsvParse parse_csv(std::string_view text, const CsvOptions& options = {}, std::size_t begin = 0);

// Parses text and builds its table in one go.
Table read_csv(std::string text, const CsvOptions& options = {}, std::size_t begin = 0);

}  // namespace sorvane
