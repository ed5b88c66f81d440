// Reading the first worksheet of a 100,000-row × 10-column .xlsx.
//   build-bench/bench/workbook/bench_workbook_read
// Side by side with pandas + openpyxl: bench/workbook/compare_pandas.py
#include <benchmark/benchmark.h>
#include <zip.h>

#include <fstream>
#include <string>

#include "bench_workbook_file.h"
#include "table/workbook/workbook_reader.h"

namespace sorvane {
namespace {

// Resident memory of this process in bytes (Linux), 0 elsewhere.
double resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

// Uncompressed size of the sheet XML, the part a DOM reader would hold.
double sheet_xml_bytes(const std::filesystem::path& path) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return 0;
  zip_stat_t st;
  const bool ok = zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st) == 0;
  zip_discard(z);
  return ok ? static_cast<double>(st.size) : 0;
}

void BM_ReadXlsx(benchmark::State& state) {
  const auto storage = static_cast<bench::StringStorage>(state.range(0));
  const auto path = bench::bench_workbook(storage);
  double table_bytes = 0;
  for (auto _ : state) {
    const double before = resident_bytes();
    Table t = read_workbook(path);
    table_bytes = resident_bytes() - before;
    if (t.row_count() != bench::kBenchRows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(t);
  }
  const std::int64_t cells = std::int64_t{bench::kBenchRows} * bench::kBenchColumns;
  state.SetItemsProcessed(state.iterations() * cells);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["sheet_xml_MB"] = sheet_xml_bytes(path) / 1e6;
  state.counters["table_RSS_MB"] = table_bytes / 1e6;
  state.SetLabel(storage == bench::StringStorage::Shared ? "shared strings" : "inline strings");
}
BENCHMARK(BM_ReadXlsx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
}  // namespace sorvane
