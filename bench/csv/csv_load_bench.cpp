// Loading generated Japanese office CSVs (100 MB and 1 GB of UTF-8, 100 MB
// of cp932) whole, and the steps that bound it.
//   scripts/bench.sh bench_csv_load
// The first run writes the files to bench/data/ (a few seconds). Linux only:
// peak memory is the process's high-water mark, reset before each benchmark.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "files/data_io.h"
#include "files/text_file_bytes.h"
#include "office_csv.h"
#include "table/csv/csv_reader.h"
#include "text/decode.h"

namespace sorvane {
namespace {

constexpr std::size_t kMB = 1000 * 1000;

void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peak_memory_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  }
  return 0;
}

std::filesystem::path bench_file(const benchmark::State& state) {
  switch (state.range(0)) {
    case 0: return bench::office_csv("office_utf8_100mb.csv", 100 * kMB);
    case 1: return bench::office_csv("office_utf8_1gb.csv", 1000 * kMB);
    default: return bench::office_csv("office_cp932_100mb.csv", 100 * kMB, "cp932");
  }
}

void report(benchmark::State& state, const std::filesystem::path& path) {
  const auto size = static_cast<double>(std::filesystem::file_size(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
  state.counters["file_MB"] = size / kMB;
  state.counters["peak_per_file"] = peak_memory_bytes() / size;
  state.SetLabel(path.filename().string());
}

void BM_LoadDataframe(benchmark::State& state) {
  const auto path = bench_file(state);
  // On a fresh virtual machine the first touch of memory is several times
  // dearer than later ones (the host maps it then); load once untimed so the
  // figures show the loader, and see the first-load figure in the notes.
  (void)load_dataframe(path);
  reset_peak_memory();
  for (auto _ : state) {
    auto result = load_dataframe(path);
    benchmark::DoNotOptimize(result.first.row_count());
    state.PauseTiming();
    result = {};
    state.ResumeTiming();
  }
  report(state, path);
}
BENCHMARK(BM_LoadDataframe)
    ->Arg(0)
    ->Arg(2)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // the CPU column adds up every thread
    ->UseRealTime();

// The steps of a UTF-8 load, one by one.
void BM_ReadFile(benchmark::State& state) {
  const auto path = bench_file(state);
  reset_peak_memory();
  for (auto _ : state) benchmark::DoNotOptimize(read_file_bytes(path).size());
  report(state, path);
}
BENCHMARK(BM_ReadFile)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ValidateUtf8(benchmark::State& state) {
  const auto path = bench_file(state);
  reset_peak_memory();
  const std::string bytes = read_file_bytes(path);
  for (auto _ : state) benchmark::DoNotOptimize(validate_in_place(bytes, "utf-8-sig"));
  report(state, path);
}
BENCHMARK(BM_ValidateUtf8)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseCsv(benchmark::State& state) {
  const auto path = bench_file(state);
  reset_peak_memory();
  const std::string bytes = read_file_bytes(path);
  const auto threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    CsvParse parse = parse_csv(bytes, {.separator = ',', .threads = threads});
    benchmark::DoNotOptimize(parse.row_count());
    state.PauseTiming();
    { CsvParse done = std::move(parse); }
    state.ResumeTiming();
  }
  report(state, path);
}
BENCHMARK(BM_ParseCsv)
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_DecodeCp932(benchmark::State& state) {
  const auto path = bench_file(state);
  reset_peak_memory();
  const std::string bytes = read_file_bytes(path);
  for (auto _ : state) benchmark::DoNotOptimize(decode(bytes, "cp932").size());
  report(state, path);
}
BENCHMARK(BM_DecodeCp932)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sorvane
