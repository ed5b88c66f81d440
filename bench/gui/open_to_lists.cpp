// How long the window takes from opening a large file to showing its first
// column's values: a 118 MB CSV of office data whose first column holds
// 700,000 distinct codes, opened through the real window (offscreen unless
// a platform is given) several times; prints each run and the median of
//   chosen -> lists filling   reading the file and grouping its first column
//   lists filling -> painted  filling and laying out the lists, first paint
//   chosen -> painted         the whole wait
// and, apart, the median time of grouping the loaded table's first column,
// with the CPU time of all threads beside each (on a busy machine
// the wall clock says little).
// The file is written on the first run (about 10 s) and kept:
//   open_to_lists [RUNS] [FILE]
// Not a Google Benchmark: each run is one whole open.

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../cli/office_data.h"
#include "chosen_file.h"
#include "gui/dialog_provider.h"
#include "gui/row_filter_app.h"
#include "gui/value_lines_model.h"
#include "gui/value_list_panel.h"
#include "logic/row_filter_logic.h"
#include "program/row_filter_application.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFileBytes = 118'000'000;
constexpr std::int64_t kDistinctCodes = 700'000;

// Office rows whose order number is replaced by one of 700,000 codes: the
// first 700,000 rows bring every code once, in a scrambled order, and later
// rows repeat codes at random.
void write_file(const fs::path& path) {
  const fs::path partial = path.string() + ".partial";
  fs::create_directories(path.parent_path());
  std::ofstream out(partial, std::ios::binary);
  std::string chunk;
  sorvane::bench::append_csv_header(chunk);
  sorvane::bench::OfficeRows rows;
  sorvane::bench::OfficeRow row;
  std::uint64_t state = 88172645463325252ULL;
  std::size_t written = 0;
  for (std::int64_t n = 0; written + chunk.size() < kFileBytes; ++n) {
    rows.next(row);
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // 7 is prime to 700,000, so n * 7919 runs through every code once.
    const std::int64_t code =
        n < kDistinctCodes ? n * 7919 % kDistinctCodes : static_cast<std::int64_t>(state % kDistinctCodes);
    row.order_number = 500000001 + code;
    sorvane::bench::append_csv_record(row, chunk);
    if (chunk.size() >= (1u << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      written += chunk.size();
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + partial.string());
  fs::rename(partial, path);
}

// CPU time of the whole process, every thread's, in ms.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The first paint of the first value list once armed.
class ListPaint : public QObject {
 public:
  ListPaint(QWidget* viewport, QElapsedTimer& clock) : viewport_(viewport), clock_(clock) {}
  void arm() {
    armed_ = true;
    at = -1;
  }
  qint64 at = -1;
  double cpu_at = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (armed_ && watched == viewport_ && event->type() == QEvent::Paint) {
      at = clock_.nsecsElapsed();
      cpu_at = process_cpu_ms();
      armed_ = false;
    }
    return false;
  }

 private:
  QWidget* viewport_;
  QElapsedTimer& clock_;
  bool armed_ = false;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path file = argc > 2 ? fs::path(argv[2]) : fs::path(SORVANE_BENCH_DATA) / "office_700k_codes.csv";
  if (!fs::exists(file)) {
    std::printf("writing %s\n", file.string().c_str());
    write_file(file);
  }

  sorvane::RowFilterApplication app(argc, argv);
  QElapsedTimer clock;
  clock.start();
  auto dialogs = std::make_shared<sorvane::bench::ChosenFile>(file, clock);
  sorvane::RowFilterApp window({}, dialogs);
  window.show();
  QListView* first_list = window.value_panel().value_listboxes().front();
  ListPaint paint(first_list->viewport(), clock);
  first_list->viewport()->installEventFilter(&paint);
  qint64 filling_at = -1;
  double cpu_chosen = 0, cpu_filling = 0;
  QObject::connect(&window.value_panel().model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
    if (filling_at >= 0) return;
    filling_at = clock.nsecsElapsed();
    cpu_filling = process_cpu_ms();
    paint.arm();
  });

  std::vector<double> loads, fills, totals, cpu_loads, cpu_fills;
  const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
  int run = 0;
  std::function<void()> next;
  next = [&] {
    filling_at = -1;
    paint.at = -1;
    cpu_chosen = process_cpu_ms();
    window.on_select_file();
    // The lists are painted on the event loop's next turns.
    QTimer::singleShot(0, &window, [&] {
      while (paint.at < 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      const double load = ms(filling_at - dialogs->chosen_at);
      const double fill = ms(paint.at - filling_at);
      loads.push_back(load);
      fills.push_back(fill);
      totals.push_back(load + fill);
      cpu_loads.push_back(cpu_filling - cpu_chosen);
      cpu_fills.push_back(paint.cpu_at - cpu_filling);
      std::printf(
          "run %d: %zu rows, %zu groups: chosen -> filling %.0f ms (CPU %.0f), filling -> painted %.0f ms "
          "(CPU %.0f), total %.0f ms\n",
          run + 1, window.df() ? window.df()->row_count() : std::size_t{0},
          window.value_panel().model().groups().size(), load, cpu_loads.back(), fill, cpu_fills.back(), load + fill);
      std::fflush(stdout);
      if (++run < runs) {
        QTimer::singleShot(200, &window, next);
      } else {
        app.quit();
      }
    });
  };
  QTimer::singleShot(300, &window, next);
  app.exec();
  std::printf(
      "median of %d: chosen -> filling %.0f ms (CPU %.0f), filling -> painted %.0f ms (CPU %.0f), "
      "chosen -> painted %.0f ms\n",
      runs, median(loads), median(cpu_loads), median(fills), median(cpu_fills), median(totals));

  // Of the first phase, the grouping alone, on the table the window holds.
  if (window.df()) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
      const double cpu = process_cpu_ms();
      const qint64 start = clock.nsecsElapsed();
      const auto groups = sorvane::group_column_values(*window.df(), window.df()->column_labels().front());
      walls.push_back(ms(clock.nsecsElapsed() - start));
      cpus.push_back(process_cpu_ms() - cpu);
    }
    std::printf("of which grouping the first column: median %.0f ms (CPU %.0f)\n", median(walls), median(cpus));
  }
  return 0;
}
