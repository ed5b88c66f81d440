#include "table/csv/csv_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "common/job_progress.h"
#include "common/parallel_parts.h"

namespace sorvane {
namespace {

// Large enough that the sink's cost (a system call) vanishes per byte.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Whether a field must be quoted: it holds the separator, a double quote,
// CR or LF. All four lie below `limit_` (0x23 for a tab or a comma's 0x2D,
// 0x3C for a semicolon), so eight bytes at a time are first tested for any
// byte below it (text without spaces or punctuation passes at once); only a
// hit is looked at byte by byte.
class QuoteTest {
 public:
  explicit QuoteTest(char separator)
      : separator_(separator), below_(kOnes * (std::max<unsigned>(static_cast<unsigned char>(separator), '"') + 1)) {}

  // Tails are read as whole words that overlap bytes already seen, never
  // assembled byte by byte (which would stall the word load that follows).
  bool needs_quotes(std::string_view text) const {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
      std::size_t i = 0;
      for (; i + 8 <= n; i += 8)
        if (has_byte_below(load8(p + i)) && any_trigger(p + i, 8)) return true;
      return i < n && has_byte_below(load8(p + n - 8)) && any_trigger(p + n - 8, 8);
    }
    if (n >= 4) {
      const std::uint64_t v = load4(p) | load4(p + n - 4) << 32;
      return has_byte_below(v) && any_trigger(p, n);
    }
    return any_trigger(p, n);
  }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  static std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  static std::uint64_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  bool has_byte_below(std::uint64_t v) const { return ((v - below_) & ~v & (kOnes * 0x80)) != 0; }
  bool any_trigger(const char* p, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] == separator_ || p[i] == '"' || p[i] == '\r' || p[i] == '\n') return true;
    return false;
  }

  char separator_;
  std::uint64_t below_;
};

// Collects output in one buffer and hands it to the sink when full. In
// UTF-8 a text larger than the buffer goes to the sink without a copy; in
// another encoding each buffer is encoded first, a character cut off at its
// end carried over to the next.
class OutputBuffer {
 public:
  OutputBuffer(const ByteSink& sink, Encoding encoding)
      : sink_(sink), data_(new char[kBufferSize]), encoder_(encoding), encoding_(encoding) {
    if (encoding != Encoding::Utf8) encoded_.reset(new char[Encoder::max_output(kBufferSize)]);
  }

  void put(char c) {
    if (used_ == kBufferSize) flush();
    data_[used_++] = c;
  }
  void put(std::string_view s) {
    while (s.size() > kBufferSize - used_) {
      if (encoding_ == Encoding::Utf8) {
        flush();
        if (s.size() >= kBufferSize) {
          sink_(s);
          return;
        }
        break;
      }
      const std::size_t part = kBufferSize - used_;
      std::memcpy(data_.get() + used_, s.data(), part);
      used_ += part;
      s.remove_prefix(part);
      flush();
    }
    std::memcpy(data_.get() + used_, s.data(), s.size());
    used_ += s.size();
  }
  void flush() {
    if (used_ == 0) return;
    if (encoding_ == Encoding::Utf8) {
      sink_(std::string_view(data_.get(), used_));
      used_ = 0;
      return;
    }
    const Encoder::Result r = encoder_.encode(std::string_view(data_.get(), used_), encoded_.get());
    if (r.unencodable) throw UnencodableCharacter();
    if (r.end != encoded_.get())
      sink_(std::string_view(encoded_.get(), static_cast<std::size_t>(r.end - encoded_.get())));
    std::memmove(data_.get(), data_.get() + r.read, used_ - r.read);
    used_ -= r.read;
  }
  // Flushes and ends the encoding (ISO-2022-JP returns to ASCII).
  void finish() {
    flush();
    if (encoding_ == Encoding::Utf8) return;
    char* end = encoder_.finish(encoded_.get());
    if (end != encoded_.get()) sink_(std::string_view(encoded_.get(), static_cast<std::size_t>(end - encoded_.get())));
  }

 private:
  const ByteSink& sink_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  Encoder encoder_;
  Encoding encoding_;
  std::unique_ptr<char[]> encoded_;
};

void put_field(std::string_view text, const QuoteTest& quotes, OutputBuffer& out) {
  if (!quotes.needs_quotes(text)) {
    out.put(text);
    return;
  }
  out.put('"');
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('"', start);
    if (quote == std::string_view::npos) {
      out.put(text.substr(start));
      break;
    }
    out.put(text.substr(start, quote + 1 - start));
    out.put('"');
    start = quote + 1;
  }
  out.put('"');
}

// What put_record needs beside the cells.
struct RecordLayout {
  std::size_t columns;
  char separator;
  std::string_view line_end;
  QuoteTest quotes;
};

// Writes one record, and a line end after it unless it is the last of a
// format without one. A record of one empty field is written as "" so that
// it does not become a blank line, which readers skip: the row would be lost.
template <typename CellAt>
void put_record(const RecordLayout& layout, CellAt cell_at, std::string& scratch, OutputBuffer& out,
                bool line_end = true) {
  const std::size_t columns = layout.columns;
  for (std::size_t c = 0; c < columns; ++c) {
    if (c != 0) out.put(layout.separator);
    const CellView cell = cell_at(c);
    if (cell.kind() == CellKind::Text) {
      if (columns == 1 && cell.as_text().empty()) out.put("\"\"");
      else put_field(cell.as_text(), layout.quotes, out);
    } else if (cell.is_missing()) {
      if (columns == 1) out.put("\"\"");
    } else {
      // Text forms of numbers, booleans and dates never need quotes.
      scratch.clear();
      append_text_form(cell, scratch);
      out.put(scratch);
    }
  }
  if (line_end) out.put(layout.line_end);
}

// Rows of large tables are formatted on two threads, block by block in
// turns; each block's bytes reach the sink in order, as one thread's would.
constexpr std::size_t kRowsPerBlock = 16384;
constexpr std::size_t kParallelMinRows = 4 * kRowsPerBlock;

class BlockTurns {
 public:
  // The sink's turn of `block`; false when another block has failed.
  bool wait(std::size_t block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return turn_ == block || failure_; });
    return !failure_;
  }
  void pass(std::size_t block) {
    const std::lock_guard lock(mutex_);
    turn_ = block + 1;
    changed_.notify_all();
  }
  void fail(std::exception_ptr e) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(e);
    changed_.notify_all();
  }
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t turn_ = 0;
  std::exception_ptr failure_;
};

struct OtherBlockFailed {};

void write_rows_in_parallel(const Table& table, const ByteSink& sink, JobProgress* progress, const CsvFormat& format,
                            const RecordLayout& layout) {
  const std::size_t rows = table.row_count();
  const std::size_t blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
  constexpr std::size_t kThreads = 2;
  BlockTurns turns;
  auto work = [&](std::size_t first_block) {
    try {
      std::size_t block = first_block;
      bool holding_turn = false;
      // Output that fills the buffer before the block's turn waits for it;
      // from then on the block writes straight through.
      const ByteSink in_turn = [&](std::string_view chunk) {
        if (!holding_turn && !turns.wait(block)) throw OtherBlockFailed{};
        holding_turn = true;
        sink(chunk);
      };
      // Each block starts after a line end, where every encoding is in its
      // first state, so each thread encodes its own blocks.
      OutputBuffer out(in_turn, format.encoding);
      std::string scratch;
      for (; block < blocks; block += kThreads) {
        throw_if_cancelled(progress);
        holding_turn = false;
        const std::size_t end = std::min(rows, (block + 1) * kRowsPerBlock);
        for (std::size_t r = block * kRowsPerBlock; r < end; ++r)
          put_record(
              layout, [&](std::size_t c) { return table.cell(c, r); }, scratch, out,
              r + 1 < rows || format.last_line_end);
        if (end == rows) out.finish();
        else out.flush();
        if (!holding_turn && !turns.wait(block)) return;
        if (progress) progress->set_rows_done(end);
        turns.pass(block);
      }
    } catch (const OtherBlockFailed&) {
    } catch (...) {
      turns.fail(std::current_exception());
    }
  };
  // Each part hands its failure to `turns`, which wakes the other part and
  // keeps the first failure in time: the one to report.
  parallel_parts(kThreads, work);
  turns.rethrow();
}

}  // namespace

void write_csv(const Table& table, const ByteSink& sink, JobProgress* progress, const CsvFormat& format) {
  OutputBuffer out(sink, format.encoding);
  std::string scratch;
  scratch.reserve(64);
  if (format.byte_order_mark) {
    // The mark is no text: it goes past the encoder.
    if (format.encoding == Encoding::Utf8) out.put(byte_order_mark(format.encoding));
    else if (!byte_order_mark(format.encoding).empty()) sink(byte_order_mark(format.encoding));
  }

  const std::vector<Value>& labels = table.column_labels();
  const RecordLayout layout{labels.size(), format.separator, format.line_end, QuoteTest(format.separator)};
  const std::size_t rows = table.row_count();
  put_record(
      layout, [&](std::size_t c) { return to_view(labels[c]); }, scratch, out, rows > 0 || format.last_line_end);

  if (progress) progress->set_total(rows);
  if (rows >= kParallelMinRows && available_cores() > 1) {
    out.finish();
    write_rows_in_parallel(table, sink, progress, format, layout);
    return;
  }
  for (std::size_t r = 0; r < rows; ++r) {
    if (progress) progress->step(r);
    put_record(
        layout, [&](std::size_t c) { return table.cell(c, r); }, scratch, out, r + 1 < rows || format.last_line_end);
  }
  out.finish();
  if (progress) progress->set_rows_done(rows);
}

}  // namespace sorvane
