// Writing tables: the CSV writer's output rate against copying a file of the
// same size, and the workbook writer on a typed table.
//   scripts/bench.sh bench_saving
// Files go to the system's temporary folder (TMPDIR) and are removed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "files/data_io.h"
#include "files/safe_write.h"
#include "table/csv/csv_writer.h"
#include "table/workbook/xlsx_writer.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCsvRows = 10'000'000;
constexpr std::size_t kColumns = 10;
constexpr std::size_t kXlsxRows = 100'000;

fs::path scratch(const char* name) { return fs::temp_directory_path() / name; }

// Texts of 4 to 12 bytes, Japanese and ASCII, one in fifty holding a comma
// (quoted on output).
const Table& csv_table() {
  static const Table table = [] {
    TableBuilder b(kColumns);
    std::vector<Value> labels;
    for (std::size_t c = 0; c < kColumns; ++c) labels.push_back("列" + std::to_string(c));
    b.set_column_labels(std::move(labels));
    for (std::size_t c = 0; c < kColumns; ++c) b.column(c).reserve(kCsvRows);
    b.text_store().reserve(kCsvRows * kColumns * 9);
    std::mt19937_64 rng(7);
    std::string cell;
    for (std::size_t r = 0; r < kCsvRows; ++r)
      for (std::size_t c = 0; c < kColumns; ++c) {
        const std::uint64_t x = rng();
        cell = (c % 3 == 0) ? "東京" : "ID";
        cell += std::to_string(x % 100000);
        if (x % 50 == 0) cell += ",x";
        b.column(c).append_text(cell);
      }
    return std::move(b).build();
  }();
  return table;
}

const Table& typed_table() {
  static const Table table = [] {
    TableBuilder b(kColumns);
    std::vector<Value> labels;
    for (std::size_t c = 0; c < kColumns; ++c) labels.push_back("列" + std::to_string(c));
    b.set_column_labels(std::move(labels));
    std::mt19937_64 rng(11);
    for (std::size_t r = 0; r < kXlsxRows; ++r)
      for (std::size_t c = 0; c < kColumns; ++c) {
        const std::uint64_t x = rng();
        switch (c % 5) {
          case 0: b.column(c).append_text("商品" + std::to_string(x % 1000)); break;
          case 1: b.column(c).append_integer(static_cast<std::int64_t>(x % 1'000'000)); break;
          case 2: b.column(c).append_floating(static_cast<double>(x % 100'000) / 100.0); break;
          case 3: b.column(c).append_date(Date{static_cast<std::int32_t>(18'000 + x % 3'000)}); break;
          default: b.column(c).append_boolean(x % 2 == 0); break;
        }
      }
    return std::move(b).build();
  }();
  return table;
}

std::size_t csv_size() {
  static const std::size_t size = [] {
    std::size_t n = 0;
    write_csv(csv_table(), [&](std::string_view chunk) { n += chunk.size(); });
    return n;
  }();
  return size;
}

// Formatting alone: the output is counted and dropped.
void BM_CsvFormat(benchmark::State& state) {
  const Table& t = csv_table();
  for (auto _ : state) {
    std::size_t n = 0;
    write_csv(t, [&](std::string_view chunk) { n += chunk.size(); });
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv_size()));
}
BENCHMARK(BM_CsvFormat)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer into a file (page cache, no flush to disk): compare with the copy below.
void BM_CsvToFile(benchmark::State& state) {
  const Table& t = csv_table();
  const fs::path out = scratch("sorvane-bench-out.csv");
  FileOps ops;
  for (auto _ : state) {
    File file(out, "wb");
    write_csv(t, [&](std::string_view chunk) { ops.write(file.get(), chunk); });
    ops.close(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv_size()));
}
BENCHMARK(BM_CsvToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copying a file of the writer's output size, warm cache: the yardstick.
void BM_CopyFileOfOutputSize(benchmark::State& state) {
  const fs::path from = scratch("sorvane-bench-out.csv");
  const fs::path to = scratch("sorvane-bench-copy.csv");
  if (!fs::exists(from) || fs::file_size(from) != csv_size()) {
    state.SkipWithError("run BM_CsvToFile first");
    return;
  }
  for (auto _ : state) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv_size()));
  fs::remove(to);
  fs::remove(from);
}
BENCHMARK(BM_CopyFileOfOutputSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole save: temporary file, flush to disk, rename.
void BM_SaveCsv(benchmark::State& state) {
  const Table& t = csv_table();
  const fs::path out = scratch("sorvane-bench-save.csv");
  for (auto _ : state) save_dataframe(t, out, "csv");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv_size()));
  fs::remove(out);
}
BENCHMARK(BM_SaveCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XlsxWrite(benchmark::State& state) {
  const Table& t = typed_table();
  const fs::path out = scratch("sorvane-bench-out.xlsx");
  for (auto _ : state) write_xlsx(t, out, WorkbookFormat::Xlsx);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kXlsxRows));
  state.counters["file_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
  fs::remove(out);
}
BENCHMARK(BM_XlsxWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace sorvane
