#pragma once
// Inside the CSV reader: the record scanner, which turns a range of records
// into column cells that point into the text, and the failures it raises.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/job_progress.h"
#include "table/table.h"

namespace sorvane::csv {

// A quoted field whose text differs from its bytes between the quotes; its
// cell holds the field as written until unescape_field shortens it.
struct Fixup {
  std::size_t column;
  std::size_t row;
  std::uint64_t offset;  // of the opening quote
  std::uint64_t length;  // of the field as written
};

// Cells of consecutive records, column by column, with no text store yet.
struct Rows {
  explicit Rows(std::size_t columns) : cells(columns) {}
  // Moves the records of `later`, which follow these, to the end.
  void append(Rows&& later);

  TextRowsBuilder cells;
  std::vector<Fixup> fixups;
  std::size_t count = 0;
  // Records beyond this many throw ResourceFailure: short records are padded
  // to the header's width, so cells, unlike text, can outgrow the file; and
  // row labels count at most kMaxTableRows.
  std::size_t max_rows = kMaxTableRows;
};

// Where a range stopped: its last record ends at `end`, and the bytes from
// `end` to `resume` are only line breaks, so a parse starting anywhere in
// between reads the same next record. Incomplete when cancelled.
struct Stop {
  std::size_t end;
  std::size_t resume;
  bool complete = true;
};

// Tells a chunk of a parallel parse that an earlier chunk has failed, or
// that the user has cancelled the job; the bytes read are added to the
// job's progress on the way.
struct Cancel {
  const std::atomic<std::size_t>* first_failed = nullptr;
  std::size_t chunk = 0;
  JobProgress* progress = nullptr;
  bool requested() const {
    return (first_failed && first_failed->load(std::memory_order_relaxed) < chunk) ||
           (progress && progress->cancel_requested());
  }
};

class Scanner {
 public:
  Scanner(std::string_view text, char separator);

  // Reads the first record at or after pos as the column labels; returns
  // where the next record may begin. Throws when there is no record.
  std::size_t read_labels(std::size_t pos, std::vector<Value>& labels) const;
  // Reads the records that start before stop_at into rows.
  Stop read_rows(std::size_t pos, std::size_t stop_at, Rows& rows, Cancel cancel = {}) const;
  std::size_t skip_line_breaks(std::size_t pos) const;
  // Throws ResourceFailure: more records than `max_rows` by `record`.
  [[noreturn]] void fail_too_many_rows(std::size_t record, std::size_t columns, std::size_t max_rows) const;

 private:
  struct Field {
    std::size_t begin;   // of the text (inside the quotes)
    std::size_t length;  // of the text, when no fixup is needed
    std::size_t end;     // at the separator, line break or end of text
    bool fixup;          // text differs from the bytes [start, end)
  };
  Field read_field(std::size_t pos) const;
  Field read_quoted_field(std::size_t pos) const;
  std::size_t scan_unquoted(std::size_t pos) const;
  // The next quote at or after pos, or the end of the text.
  std::size_t find_quote(std::size_t pos) const;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Past separators that only close empty fields, to the record's end; npos
  // when a field with text follows.
  std::size_t skip_empty_fields(std::size_t pos) const;
  [[noreturn]] void fail_too_many(std::size_t record, std::size_t expected) const;

  const char* text_;
  std::size_t size_;
  char separator_;
  std::array<bool, 256> ends_field_{};
};

// Unescapes a field as written (starting with its opening quote) in place;
// returns the length of its text, which now starts where the quote was.
std::size_t unescape_field(char* field, std::size_t length);

// The 1-based line of the byte at pos (LF, CRLF and CR each end a line).
std::size_t line_of(std::string_view text, std::size_t pos);

}  // namespace sorvane::csv
