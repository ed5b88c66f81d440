#include "table/csv/csv_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <cstring>
#include <memory>
#include <string>

#include "common/job_progress.h"

namespace sorvane {
namespace {

constexpr std::size_t kRowsPerProgress = 4096;

// Large enough that the sink's cost (a system call) vanishes per byte.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

bool is_quote_trigger(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// The four bytes that force quotes all lie below 0x2D, so eight bytes at a
// time are first tested for any byte below it (text without spaces or
// punctuation passes at once); only a hit is looked at byte by byte.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
bool has_byte_below_0x2d(std::uint64_t v) { return ((v - kOnes * 0x2D) & ~v & (kOnes * 0x80)) != 0; }

bool any_quote_trigger(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (is_quote_trigger(p[i])) return true;
  return false;
}

std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
std::uint64_t load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Tails are read as whole words that overlap bytes already seen, never
// assembled byte by byte (which would stall the word load that follows).
bool needs_quotes(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
      if (has_byte_below_0x2d(load8(p + i)) && any_quote_trigger(p + i, 8)) return true;
    return i < n && has_byte_below_0x2d(load8(p + n - 8)) && any_quote_trigger(p + n - 8, 8);
  }
  if (n >= 4) {
    const std::uint64_t v = load4(p) | load4(p + n - 4) << 32;
    return has_byte_below_0x2d(v) && any_quote_trigger(p, n);
  }
  return any_quote_trigger(p, n);
}

// Collects output in one buffer and hands it to the sink when full; a text
// larger than the buffer goes to the sink without a copy.
class OutputBuffer {
 public:
  explicit OutputBuffer(const ByteSink& sink) : sink_(sink), data_(new char[kBufferSize]) {}

  void put(char c) {
    if (used_ == kBufferSize) flush();
    data_[used_++] = c;
  }
  void put(std::string_view s) {
    if (s.size() > kBufferSize - used_) {
      flush();
      if (s.size() >= kBufferSize) {
        sink_(s);
        return;
      }
    }
    std::memcpy(data_.get() + used_, s.data(), s.size());
    used_ += s.size();
  }
  void flush() {
    if (used_ == 0) return;
    sink_(std::string_view(data_.get(), used_));
    used_ = 0;
  }

 private:
  const ByteSink& sink_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
};

void put_field(std::string_view text, OutputBuffer& out) {
  if (!needs_quotes(text)) {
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

// Writes one record. A record of one empty field is written as "" so that
// it does not become a blank line, which readers skip: the row would be lost.
template <typename CellAt>
void put_record(std::size_t columns, CellAt cell_at, std::string& scratch, OutputBuffer& out) {
  for (std::size_t c = 0; c < columns; ++c) {
    if (c != 0) out.put(',');
    const CellView cell = cell_at(c);
    if (cell.kind() == CellKind::Text) {
      if (columns == 1 && cell.as_text().empty()) out.put("\"\"");
      else put_field(cell.as_text(), out);
    } else if (cell.is_missing()) {
      if (columns == 1) out.put("\"\"");
    } else {
      // Text forms of numbers, booleans and dates never need quotes.
      scratch.clear();
      append_text_form(cell, scratch);
      out.put(scratch);
    }
  }
  out.put("\r\n");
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

void write_rows_in_parallel(const Table& table, const ByteSink& sink, JobProgress* progress) {
  const std::size_t columns = table.column_count();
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
      OutputBuffer out(in_turn);
      std::string scratch;
      for (; block < blocks; block += kThreads) {
        throw_if_cancelled(progress);
        holding_turn = false;
        const std::size_t end = std::min(rows, (block + 1) * kRowsPerBlock);
        for (std::size_t r = block * kRowsPerBlock; r < end; ++r)
          put_record(columns, [&](std::size_t c) { return table.cell(c, r); }, scratch, out);
        out.flush();
        if (!holding_turn && !turns.wait(block)) return;
        if (progress) {
          progress->set_count(end);
          progress->set_done(end);
        }
        turns.pass(block);
      }
    } catch (const OtherBlockFailed&) {
    } catch (...) {
      turns.fail(std::current_exception());
    }
  };
  {
    std::jthread other(work, 1);
    work(0);
  }
  turns.rethrow();
}

}  // namespace

void write_csv(const Table& table, const ByteSink& sink, JobProgress* progress) {
  OutputBuffer out(sink);
  std::string scratch;
  scratch.reserve(64);
  out.put("\xEF\xBB\xBF");

  const std::vector<Value>& labels = table.column_labels();
  const std::size_t columns = labels.size();
  put_record(columns, [&](std::size_t c) { return to_view(labels[c]); }, scratch, out);

  const std::size_t rows = table.row_count();
  if (progress) progress->set_total(rows);
  if (rows >= kParallelMinRows && std::thread::hardware_concurrency() > 1) {
    out.flush();
    write_rows_in_parallel(table, sink, progress);
    return;
  }
  for (std::size_t r = 0; r < rows; ++r) {
    if (progress && r % kRowsPerProgress == 0) {
      progress->throw_if_cancelled();
      progress->set_count(r);
      progress->set_done(r);
    }
    put_record(columns, [&](std::size_t c) { return table.cell(c, r); }, scratch, out);
  }
  out.flush();
  if (progress) {
    progress->set_count(rows);
    progress->set_done(rows);
  }
}

}  // namespace sorvane
