// The CSV parse, differentially: the first byte picks the separator, the
// rest is parsed on one thread and again split over two threads (every
// input, however small, is split), and both must agree: the same failure
// message, or the same table cell for cell. Failures must be RuntimeFailure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "table/csv/csv_reader.h"

namespace {

struct Outcome {
  std::optional<sorvane::Table> table;
  std::string failure;
};

Outcome parse(std::string_view text, char separator, unsigned threads) {
  sorvane::CsvOptions options;
  options.separator = separator;
  options.threads = threads;
  options.parallel_min_bytes = 0;
  try {
    return {sorvane::read_csv(std::string(text), options), {}};
  } catch (const sorvane::RuntimeFailure& e) {
    return {std::nullopt, e.what()};
  }
}

bool same_cells(const sorvane::Table& a, const sorvane::Table& b) {
  if (a.column_count() != b.column_count() || a.row_count() != b.row_count()) return false;
  if (a.column_labels() != b.column_labels()) return false;
  for (std::size_t c = 0; c < a.column_count(); ++c)
    for (std::size_t r = 0; r < a.row_count(); ++r) {
      const auto x = a.cell(c, r);
      const auto y = b.cell(c, r);
      if (x.kind() != y.kind() || x.as_text() != y.as_text()) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::array<char, 5> kSeparators{',', '\t', ';', '|', ' '};
  const char separator = kSeparators[data[0] % kSeparators.size()];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Outcome one = parse(text, separator, 1);
  const Outcome two = parse(text, separator, 2);
  if (one.table.has_value() != two.table.has_value() || one.failure != two.failure) std::abort();
  if (one.table && !same_cells(*one.table, *two.table)) std::abort();
  return 0;
}
