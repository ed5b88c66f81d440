#include "gui/background_job.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <thread>

#include "gui/gui_messages.h"

namespace sorvane {

namespace {

constexpr int kBarSteps = 1000;
constexpr std::chrono::milliseconds kRefresh{100};

bool is_user_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
  }
}

}  // namespace

QString megabytes(std::uint64_t bytes) {
  return QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<double>(bytes) / 1e6, 'f', 1);
}

BackgroundJob::BackgroundJob(QWidget* window, std::chrono::milliseconds dialog_delay)
    : QObject(window), window_(window), dialog_delay_(dialog_delay) {}

BackgroundJob::~BackgroundJob() = default;

bool BackgroundJob::request_cancel() { return progress_ && progress_->request_cancel(); }

BackgroundJob::InputHold::InputHold(BackgroundJob& job) : job_(job) {
  ++job_.holds_;
  job_.watch_input(true);
}

BackgroundJob::InputHold::~InputHold() {
  if (job_.holds_ == 1) {
    // Input that queued up while the window's thread was busy arrives now,
    // still blocked, and is dropped.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  --job_.holds_;
  job_.watch_input(job_.busy_ || job_.holds_ > 0);
}

void BackgroundJob::watch_input(bool on) {
  if (on == watching_) return;
  watching_ = on;
  if (on) qApp->installEventFilter(this);
  else qApp->removeEventFilter(this);
}

void BackgroundJob::close_window_when_done() {
  request_cancel();
  close_window_ = true;
}

void BackgroundJob::run_erased(const std::function<void(JobProgress&)>& work,
                               std::function<QString(const JobProgress&)> describe) {
  JobProgress progress;
  std::exception_ptr failure;
  busy_ = true;
  progress_ = &progress;
  describe_ = std::move(describe);
  wait_cursor_.emplace();
  watch_input(true);

  QEventLoop loop;
  QTimer show_timer;
  show_timer.setSingleShot(true);
  connect(&show_timer, &QTimer::timeout, this, &BackgroundJob::show_dialog);
  show_timer.start(dialog_delay_);
  QTimer refresh_timer;
  connect(&refresh_timer, &QTimer::timeout, this, &BackgroundJob::update_dialog);
  refresh_timer.start(kRefresh);

  std::thread worker([&] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to the window's thread; the local loop runs until it arrives.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();

  show_timer.stop();
  refresh_timer.stop();
  watch_input(holds_ > 0);
  wait_cursor_.reset();
  delete dialog_.data();
  const bool cancelled = progress.cancel_requested();
  progress_ = nullptr;
  describe_ = nullptr;
  busy_ = false;

  if (close_window_ && window_) {
    close_window_ = false;
    QTimer::singleShot(0, window_, &QWidget::close);
  }
  if (cancelled) throw JobCancelled{};
  if (failure) std::rethrow_exception(failure);
}

void BackgroundJob::show_dialog() {
  if (!busy_ || dialog_) return;
  // The bar and the button say enough; the wait cursor would hide that the
  // button can be pressed.
  wait_cursor_.reset();

  auto* dialog = new QProgressDialog(window_);
  dialog->setObjectName(QStringLiteral("progress_dialog"));
  dialog->setWindowTitle(window_ ? window_->windowTitle() : QString());
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumDuration(0);
  dialog->setCancelButtonText(gui_messages::cancel_button());
  dialog->setMinimumWidth(360);
  connect(dialog, &QProgressDialog::canceled, this, [this] {
    // Past the point of no return the job ends as if no cancel had come.
    if (request_cancel() && dialog_) dialog_->setLabelText(gui_messages::cancelling());
  });
  dialog_ = dialog;
  update_dialog();
  dialog->show();
}

void BackgroundJob::update_dialog() {
  if (!dialog_ || !progress_ || progress_->cancel_requested()) return;
  dialog_->setLabelText(describe_ ? describe_(*progress_) : QString());
  const std::uint64_t total = progress_->total();
  if (total == 0) {
    dialog_->setRange(0, 0);  // a busy bar while the amount of work is unknown
  } else {
    dialog_->setRange(0, kBarSteps);
    dialog_->setValue(static_cast<int>(progress_->done() * kBarSteps / total));
  }
}

bool BackgroundJob::eventFilter(QObject* watched, QEvent* event) {
  // Input meant for the window (not for the progress dialog) is dropped
  // while the job runs, rather than replayed when it ends.
  if ((busy_ || holds_ > 0) && is_user_input(event->type()) && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    const bool in_dialog = dialog_ && (widget == dialog_ || dialog_->isAncestorOf(widget));
    if (!in_dialog && window_ && (widget == window_ || window_->isAncestorOf(widget))) return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace sorvane
