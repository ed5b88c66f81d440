// Filling the value lists with many groups, drawn once, offscreen.
//   build-bench/bench/gui/bench_value_list_panel
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <memory>
#include <string>

#include "gui/ui_config.h"
#include "gui/value_list_panel.h"
#include "logic/row_filter_logic.h"

namespace sorvane {
namespace {

// `rows` rows cycling through `distinct` values like "取引先-000042", grouped.
std::shared_ptr<const std::vector<ValueGroup>> make_groups(std::size_t rows, std::size_t distinct) {
  TableBuilder b(1);
  b.set_column_labels({std::string("取引先")});
  b.column(0).reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) b.column(0).append_text("取引先-" + std::to_string(r % distinct));
  const Table table = std::move(b).build();
  return std::make_shared<const std::vector<ValueGroup>>(group_column_values(table, std::string("取引先")));
}

// Heap in use, large mmap-ed blocks included.
double heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// One iteration: fill the lists, lay them out and draw the visible lines.
void BM_PopulateValueLists(benchmark::State& state) {
  const auto groups = make_groups(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  ValueListPanel panel(UIConfig{}, QApplication::font(), QApplication::font());
  panel.resize(880, 420);
  panel.show();
  const auto empty = std::make_shared<const std::vector<ValueGroup>>();
  double heap_growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    panel.populate_value_listboxes(empty);
    QApplication::processEvents();
    const double before = heap_in_use();
    state.ResumeTiming();

    panel.populate_value_listboxes(groups);
    for (QListView* view : panel.value_listboxes()) view->doItemsLayout();
    benchmark::DoNotOptimize(panel.grab());

    state.PauseTiming();
    heap_growth = heap_in_use() - before;
    state.ResumeTiming();
  }
  state.counters["groups"] = static_cast<double>(groups->size());
  state.counters["panel_heap_bytes"] = heap_growth;
}
BENCHMARK(BM_PopulateValueLists)
    ->Args({1'000'000, 1'000'000})
    ->Args({5'000'000, 1'000'000})
    ->Args({5'000'000, 1'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace sorvane

// Our own main, so that the QApplication lives on its stack and ends before
// the program's static objects: one ended among them crashed in Qt's own
// clean-up at exit.
int main(int argc, char** argv) {
  int qt_argc = 3;
  char name[] = "bench_value_list_panel";
  char platform_flag[] = "-platform";
  char platform[] = "offscreen";
  char* qt_argv[] = {name, platform_flag, platform, nullptr};
  QApplication app(qt_argc, qt_argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
