// How soon the window shows that it is working on a large file, measured
// through the real window on a real display (run it under Xvfb):
//   progress_latency FILE
// prints the time from the file being chosen to the first painted frame of
// the progress dialog, the longest pause of the window's event loop while the
// file loads, and the whole load. Not a Google Benchmark: one load of a large
// file is the measurement.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "chosen_file.h"
#include "gui/dialog_provider.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "program/row_filter_application.h"

namespace {

// The first paint of the progress dialog or of anything inside it.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QElapsedTimer& clock) : clock_(clock) {}
  qint64 at = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (at < 0 && event->type() == QEvent::Paint && watched->isWidgetType()) {
      for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
        if (qobject_cast<QProgressDialog*>(w)) {
          at = clock_.nsecsElapsed();
          break;
        }
      }
    }
    return false;
  }

 private:
  QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char** argv) {
  sorvane::RowFilterApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: progress_latency FILE\n");
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  auto dialogs =
      std::make_shared<sorvane::bench::ChosenFile>(sorvane::qstring_to_path(QString::fromLocal8Bit(argv[1])), clock);
  sorvane::RowFilterApp window({}, dialogs);
  window.show();

  FirstPaint paint(clock);
  app.installEventFilter(&paint);
  // The longest gap between turns of a 10 ms timer: how long the window
  // could not repaint or react.
  qint64 last_tick = -1, longest_pause = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last_tick >= 0 && dialogs->chosen_at >= 0) longest_pause = std::max(longest_pause, now - last_tick);
    last_tick = now;
  });
  ticker.start(10);

  qint64 loaded_at = -1;
  QTimer::singleShot(500, &window, [&] {
    window.on_select_file();
    loaded_at = clock.nsecsElapsed();
    app.quit();
  });
  app.exec();

  const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
  std::printf("rows loaded:                         %zu\n", window.df() ? window.df()->row_count() : std::size_t{0});
  std::printf("chosen -> first progress frame (ms): %.1f\n", paint.at < 0 ? -1.0 : ms(paint.at - dialogs->chosen_at));
  std::printf("longest event-loop pause (ms):       %.1f\n", ms(longest_pause));
  std::printf("chosen -> loaded and shown (ms):     %.1f\n", ms(loaded_at - dialogs->chosen_at));
  return window.df() ? 0 : 1;
}
