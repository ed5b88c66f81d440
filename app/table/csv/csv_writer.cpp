#include "table/csv/csv_writer.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace sorvane {
namespace {

// Large enough that the sink's cost (a system call) vanishes per byte.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

constexpr std::array<bool, 256> make_quote_triggers() {
  std::array<bool, 256> t{};
  for (unsigned char c : {',', '"', '\r', '\n'}) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kQuoteTriggers = make_quote_triggers();

bool needs_quotes(std::string_view text) {
  for (unsigned char c : text)
    if (kQuoteTriggers[c]) return true;
  return false;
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

}  // namespace

void write_csv(const Table& table, const ByteSink& sink) {
  OutputBuffer out(sink);
  std::string scratch;
  scratch.reserve(64);
  out.put("\xEF\xBB\xBF");

  const std::vector<Value>& labels = table.column_labels();
  const std::size_t columns = labels.size();
  put_record(columns, [&](std::size_t c) { return to_view(labels[c]); }, scratch, out);

  const std::size_t rows = table.row_count();
  for (std::size_t r = 0; r < rows; ++r)
    put_record(columns, [&](std::size_t c) { return table.cell(c, r); }, scratch, out);
  out.flush();
}

}  // namespace sorvane
