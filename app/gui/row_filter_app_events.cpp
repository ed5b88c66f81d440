// The filter window's own events: files dropped on it, and closing it while
// a job runs.

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "gui/background_job.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"

namespace sorvane {

namespace {

// The first local file of a drag; empty when it carries none.
QString dropped_file(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

void RowFilterApp::dragEnterEvent(QDragEnterEvent* event) {
  if (!job_->busy() && !dropped_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void RowFilterApp::dropEvent(QDropEvent* event) {
  const QString file = dropped_file(event->mimeData());
  if (file.isEmpty() || job_->busy()) return;
  event->acceptProposedAction();
  // Loaded once the drop has finished: the source application is not kept
  // waiting while the file loads.
  QTimer::singleShot(0, this, [this, path = qstring_to_path(file)] { load_file(path); });
}

void RowFilterApp::closeEvent(QCloseEvent* event) {
  if (job_->busy()) {
    job_->close_window_when_done();
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace sorvane
