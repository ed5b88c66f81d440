#pragma once
// SorvaneApp's application object. Qt cannot carry an exception through its
// event loop, so a failure that a window handler does not catch itself ends
// here: that handler stops and the window goes on running.

#include <QApplication>
#include <QTranslator>

namespace sorvane {

class RowFilterApplication : public QApplication {
 public:
  // Also loads Qt's Japanese texts (dialog buttons such as はい / いいえ) from
  // "translations" beside the executable or Qt's own folder, where present.
  RowFilterApplication(int& argc, char** argv);

  // Delivers the event; a std::exception out of its handler is dropped and
  // the event counts as not handled. Other exceptions pass through.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator qt_texts_;
};

}  // namespace sorvane
