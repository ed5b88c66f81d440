// Searching the values of a column as the user types, on a million values.
//   scripts/bench.sh bench_value_search
// BM_BuildSearchIndex: folding every value once (per grouping).
// BM_SearchScan: one keystroke's scan of the folded values.
// BM_SearchKeystroke: one keystroke as the user sees it: the scan, the lists
// refilled with the matches and drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <array>
#include <memory>
#include <numeric>
#include <string>

#include "gui/ui_config.h"
#include "gui/value_list_panel.h"
#include "gui/value_search.h"
#include "logic/row_filter_logic.h"

namespace sorvane {
namespace {

// Made once and never destroyed: a QApplication destroyed among the
// program's static objects at exit crashes in Qt's own clean-up.
QApplication& application() {
  static int argc = 3;
  static char name[] = "bench_value_search";
  static char platform_flag[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platform_flag, platform, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

constexpr std::size_t kValues = 1'000'000;

// A million distinct values like "株式会社サンプル取引先-000042", one row each.
std::shared_ptr<const std::vector<ValueGroup>> million_groups() {
  static const auto groups = [] {
    TableBuilder b(1);
    b.set_column_labels({std::string("取引先")});
    b.column(0).reserve(kValues);
    char number[16];
    for (std::size_t r = 0; r < kValues; ++r) {
      std::snprintf(number, sizeof number, "%06zu", r);
      b.column(0).append_text(std::string("株式会社サンプル取引先-") + number);
    }
    const Table table = std::move(b).build();
    return std::make_shared<const std::vector<ValueGroup>>(group_column_values(table, std::string("取引先")));
  }();
  return groups;
}

// What is typed, and how many of the million values it finds.
const std::array<const char*, 5> kQueries = {
    "取",      // every value
    "ｻﾝﾌﾟﾙ",   // every value, half-width
    "42",      // 40,951 values
    "-00042",  // 10 values
    "zz",      // none
};

void BM_BuildSearchIndex(benchmark::State& state) {
  const auto groups = million_groups();
  for (auto _ : state) {
    ValueSearchIndex index(*groups);
    benchmark::DoNotOptimize(index.size());
  }
  state.counters["values"] = static_cast<double>(groups->size());
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchScan(benchmark::State& state) {
  const auto groups = million_groups();
  const ValueSearchIndex index(*groups);
  std::vector<std::size_t> ids(groups->size());
  std::iota(ids.begin(), ids.end(), std::size_t{0});
  const QString query = QString::fromUtf8(kQueries.at(static_cast<std::size_t>(state.range(0))));
  std::size_t found = 0;
  for (auto _ : state) found = index.filter(ids, query).size();
  state.SetLabel(query.toStdString());
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchScan)->DenseRange(0, kQueries.size() - 1)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  application();
  const auto groups = million_groups();
  ValueListPanel panel(UIConfig{}, QApplication::font(), QApplication::font());
  panel.resize(880, 420);
  panel.show();
  panel.populate_value_listboxes(groups);
  panel.set_search_text(QStringLiteral("x"));  // the index is made by the first search of a grouping
  const QString query = QString::fromUtf8(kQueries.at(static_cast<std::size_t>(state.range(0))));
  // Each keystroke starts from a search that shows other values, so the
  // lists are always filled anew (the worst case: from none to a million).
  const QString before = query == QStringLiteral("zz") ? QString() : QStringLiteral("zz");
  for (auto _ : state) {
    state.PauseTiming();
    panel.set_search_text(before);
    QApplication::processEvents();
    state.ResumeTiming();

    panel.set_search_text(query);
    benchmark::DoNotOptimize(panel.grab());  // lays the lists out as far as they changed, and draws them
  }
  state.SetLabel(query.toStdString());
}
BENCHMARK(BM_SearchKeystroke)->DenseRange(0, kQueries.size() - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace sorvane
