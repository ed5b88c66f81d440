#include "table/csv/csv_reader.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "common/parallel_parts.h"
#include "table/csv/csv_scanner.h"

namespace sorvane {
namespace {

// Chunk starts for a parallel parse: the body's start, then the byte after
// the first line break past each equal share, then the text's end. Whether
// a start is a record boundary (and not inside a quoted field) is only known
// once the chunk before it has been read; a wrong guess is read again in
// order.
std::vector<std::size_t> chunk_starts(std::string_view text, std::size_t body, const CsvOptions& options) {
  const std::size_t threads = options.threads ? options.threads : available_cores();
  const std::size_t size = text.size() - body;
  if (threads < 2 || size < std::max<std::size_t>(options.parallel_min_bytes, 2)) return {body, text.size()};
  return cut_points(body, text.size(), threads, [&](std::size_t p) {
    while (p < text.size() && text[p] != '\n' && text[p] != '\r') ++p;
    if (p + 1 < text.size() && text[p] == '\r' && text[p + 1] == '\n') ++p;
    return std::min(p + 1, text.size());
  });
}

// Short records are padded to the header's width with missing cells (2
// bytes each), so a wide header over many one-field lines could ask for far
// more memory than the file's size. Full records have at least one byte a
// cell; this bound leaves ragged files room and refuses only runaway padding.
constexpr std::size_t kCellsPerTextByte = 8;
constexpr std::size_t kMinCellBound = std::size_t{1} << 23;

std::size_t max_rows_for(std::size_t text_bytes, std::size_t columns) {
  const std::size_t cells = std::max(kMinCellBound, text_bytes * kCellsPerTextByte);
  return std::clamp<std::size_t>(cells / std::max<std::size_t>(1, columns), 1, kMaxTableRows);
}

struct Chunk {
  std::unique_ptr<csv::Rows> rows;
  csv::Stop stop{0, 0, false};
  std::exception_ptr error;
};

}  // namespace

CsvParse::CsvParse() = default;
CsvParse::CsvParse(CsvParse&&) noexcept = default;
CsvParse& CsvParse::operator=(CsvParse&&) noexcept = default;
CsvParse::~CsvParse() = default;

std::size_t CsvParse::row_count() const { return rows_->count; }

CsvParse parse_csv(std::string_view text, const CsvOptions& options, std::size_t begin) {
  const csv::Scanner scanner(text, options.separator);
  CsvParse parse;
  const std::size_t body = scanner.read_labels(begin, parse.labels_);
  const std::size_t columns = parse.labels_.size();
  const std::size_t max_rows = max_rows_for(text.size() - begin, columns);

  const std::vector<std::size_t> starts = chunk_starts(text, body, options);
  const std::size_t n = starts.size() - 1;
  std::vector<Chunk> chunks(n);
  for (Chunk& chunk : chunks) {
    chunk.rows = std::make_unique<csv::Rows>(columns);
    chunk.rows->max_rows = max_rows;
  }
  // Each chunk keeps its own failure: whether it counts is known only once
  // the chunks before it have been read.
  std::atomic<std::size_t> first_failed{n};
  parallel_parts(n, [&](std::size_t k) {
    try {
      chunks[k].stop =
          scanner.read_rows(starts[k], starts[k + 1], *chunks[k].rows, {&first_failed, k, options.progress});
    } catch (...) {
      chunks[k].error = std::current_exception();
      std::size_t seen = first_failed.load();
      while (k < seen && !first_failed.compare_exchange_weak(seen, k)) {
      }
    }
  });

  if (chunks[0].error) std::rethrow_exception(chunks[0].error);
  throw_if_cancelled(options.progress);
  csv::Rows& rows = *chunks[0].rows;
  csv::Stop stop = chunks[0].stop;
  for (std::size_t k = 1; k < n; ++k) {
    Chunk& chunk = chunks[k];
    const bool aligned = stop.end <= starts[k] && starts[k] <= stop.resume;
    if (aligned && chunk.error) std::rethrow_exception(chunk.error);
    if (aligned && chunk.stop.complete) {
      rows.append(std::move(*chunk.rows));
      stop = chunk.stop;
    } else {
      // The guessed start lay inside a record (or the chunk gave up): read
      // its share again from where the records really continue.
      stop = scanner.read_rows(stop.end, starts[k + 1], rows, {nullptr, 0, options.progress});
      throw_if_cancelled(options.progress);
    }
    if (rows.count > max_rows) scanner.fail_too_many_rows(stop.end, columns, max_rows);
    chunk.rows.reset();
  }
  parse.rows_ = std::move(chunks[0].rows);
  return parse;
}

Table CsvParse::into_table(TextStore text) && {
  TextRowsBuilder& cells = rows_->cells;
  for (const csv::Fixup& f : rows_->fixups) {
    const std::size_t length = csv::unescape_field(text.data() + f.offset, f.length);
    cells.shorten_text(f.row, f.column, length);
  }
  Table table = TableBuilder::text_table(std::move(text), std::move(labels_), std::move(cells).build());
  rows_.reset();
  return table;
}

Table read_csv(std::string text, const CsvOptions& options, std::size_t begin) {
  CsvParse parse = parse_csv(text, options, begin);
  return std::move(parse).into_table(std::move(text));
}

}  // namespace sorvane
