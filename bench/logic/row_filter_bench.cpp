// Grouping and filtering on generated text tables.
//   build-bench/bench/logic/bench_row_filter
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "logic/row_filter_logic.h"

namespace sorvane {
namespace {

// A column of `rows` texts drawn from `distinct` values like "値-00042".
Table text_table(std::size_t rows, std::size_t distinct, std::size_t columns = 1) {
  TableBuilder b(columns);
  std::vector<Value> labels;
  for (std::size_t c = 0; c < columns; ++c) labels.push_back("列" + std::to_string(c));
  b.set_column_labels(std::move(labels));
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<std::size_t> pick(0, distinct - 1);
  for (std::size_t c = 0; c < columns; ++c) b.column(c).reserve(rows);
  std::string cell;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      cell = "値-" + std::to_string(pick(rng));
      b.column(c).append_text(cell);
    }
  }
  return std::move(b).build();
}

void BM_Group(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const Table t = text_table(rows, static_cast<std::size_t>(state.range(1)));
  const Value column = std::string("列0");
  for (auto _ : state) benchmark::DoNotOptimize(group_column_values(t, column));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
}
// Grouping runs on every core: the time that counts is the wall clock's,
// and the CPU time is that of all threads.
BENCHMARK(BM_Group)
    ->Args({1'000'000, 50})
    ->Args({10'000'000, 50})
    ->Args({1'000'000, 1'000'000})
    ->Args({10'000'000, 1'000'000})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FilterKeepHalf(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const Table t = text_table(rows, 100, 10);
  std::vector<RowLabel> targets;
  for (std::size_t i = 0; i < rows; i += 2) targets.push_back(static_cast<RowLabel>(i));
  for (auto _ : state) benchmark::DoNotOptimize(apply_row_filter(t, targets, "keep"));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
}
BENCHMARK(BM_FilterKeepHalf)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
