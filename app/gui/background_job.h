#pragma once
// Runs one long step (loading, grouping, filtering, saving) on a worker
// thread while the window's event loop keeps running, so the window repaints
// and the desktop never takes it for hung. The caller waits in a local event
// loop and gets the result, or the work's exception, back on the window's
// thread; the worker only computes and never touches a widget.
//
// A step that takes longer than the delay shows a window-modal progress
// dialog with a bar and 「キャンセル」; a shorter one only shows the wait
// cursor. While a job runs, the window ignores mouse and keyboard input, so
// no second job can start from it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "common/job_progress.h"
#include "gui/wait_cursor.h"

class QProgressDialog;
class QWidget;

namespace sorvane {

class BackgroundJob : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDefaultDialogDelay{300};

  explicit BackgroundJob(QWidget* window, std::chrono::milliseconds dialog_delay = kDefaultDialogDelay);
  ~BackgroundJob() override;

  bool busy() const { return busy_; }

  // Keeps the window's input blocked from its making until it goes: across
  // the jobs run meanwhile and the window's own work after them (filling the
  // lists), so a click on a dialog that has just closed, or any input made
  // while the window could not answer, is dropped rather than replayed.
  class InputHold {
   public:
    explicit InputHold(BackgroundJob& job);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

   private:
    BackgroundJob& job_;
  };
  [[nodiscard]] InputHold hold_input() { return InputHold(*this); }
  void set_dialog_delay(std::chrono::milliseconds delay) { dialog_delay_ = delay; }
  // Asks the running job to stop, as its 「キャンセル」 button does; false
  // when none runs or it is past its point of no return.
  bool request_cancel();
  // Cancels the running job and closes the window once it has stopped.
  void close_window_when_done();

  // Runs work(progress) on a worker thread and returns its result. `describe`
  // gives the dialog's text from the progress, on the window's thread.
  // Rethrows the work's exception; throws JobCancelled when the user
  // cancelled (also when the work finished anyway: the result is dropped).
  // Must not be called while busy().
  template <typename Work>
  auto run(Work work, std::function<QString(const JobProgress&)> describe) {
    using Result = decltype(work(std::declval<JobProgress&>()));
    std::optional<Result> result;
    run_erased([&](JobProgress& progress) { result.emplace(work(progress)); }, std::move(describe));
    return std::move(*result);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void run_erased(const std::function<void(JobProgress&)>& work, std::function<QString(const JobProgress&)> describe);
  void show_dialog();
  void update_dialog();
  // Watches the application's input while a job runs or a hold lasts.
  void watch_input(bool on);

  QWidget* window_;
  std::chrono::milliseconds dialog_delay_;
  bool busy_ = false;
  int holds_ = 0;
  bool watching_ = false;
  JobProgress* progress_ = nullptr;
  std::function<QString(const JobProgress&)> describe_;
  QPointer<QProgressDialog> dialog_;
  std::optional<WaitCursor> wait_cursor_;  // until the dialog shows
  bool close_window_ = false;
};

// Byte counts as the dialog shows them: megabytes with one decimal, in
// groups of three ("1,234.5").
QString megabytes(std::uint64_t bytes);

}  // namespace sorvane
