// Grouping and filtering on generated text tables.
//   build-bench/bench/logic/bench_row_filter
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "logic/group_order.h"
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

// 値の順 of `distinct` text values, each read once: office-like names written
// with kanji ("東京営業所北村商店-42"), or, with kanji off, "値-42".
void BM_OrderByValue(benchmark::State& state) {
  const auto distinct = static_cast<std::size_t>(state.range(0));
  const bool kanji = state.range(1) != 0;
  const char* const places[] = {"東京", "大阪", "名古屋", "札幌", "福岡", "横浜", "神戸", "京都", "仙台", "広島"};
  const char* const units[] = {"本社", "支店", "営業所", "工場", "倉庫", "事務所", "出張所"};
  const char* const names[] = {"北村", "山田", "佐藤", "鈴木", "高橋", "田中", "渡辺", "伊藤", "中村", "小林", "加藤"};
  TableBuilder b(1);
  b.set_column_labels({std::string("取引先")});
  for (std::size_t i = 0; i < distinct; ++i) {
    b.column(0).append_text(kanji ? std::string(places[i % 10]) + units[i % 7] + names[i % 11] + "商店-" +
                                        std::to_string(i)
                                  : "値-" + std::to_string(i));
  }
  const Table t = std::move(b).build();
  const std::vector<ValueGroup> groups = group_column_values(t, std::size_t{0});
  for (auto _ : state) benchmark::DoNotOptimize(display_order(groups, GroupOrder::ByValue));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(distinct));
}
BENCHMARK(BM_OrderByValue)->Args({100'000, 1})->Args({100'000, 0})->Args({1'000'000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
