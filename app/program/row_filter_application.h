#pragma once
// SorvaneApp's application object. Qt cannot carry an exception through its
// event loop, so a failure that a window handler does not catch itself ends
// here: that handler stops, the failure is logged and the window goes on
// running.

#include <QApplication>
#include <QString>
#include <QTranslator>

namespace sorvane {

class RowFilterApplication : public QApplication {
 public:
  // Also loads Qt's Japanese texts (dialog buttons such as はい / いいえ) from
  // "translations" beside the executable or Qt's own folder, where present.
  RowFilterApplication(int& argc, char** argv);

  // Delivers the event; a std::exception out of its handler is written to
  // the start-up failure log and the event counts as not handled. Other
  // exceptions pass through.
  bool notify(QObject* receiver, QEvent* event) override;

  // Where that log is written; the executable's folder unless set.
  void set_failure_log_folder(QString folder) { failure_log_folder_ = std::move(folder); }

 private:
  QString failure_log_folder_;
  QTranslator qt_texts_;
};

}  // namespace sorvane
