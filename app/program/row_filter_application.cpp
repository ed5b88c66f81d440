#include "program/row_filter_application.h"

#include <exception>

namespace sorvane {

RowFilterApplication::RowFilterApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool RowFilterApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception&) {
    // Not logged and not shown: the handler that failed simply ends.
    return false;
  }
}

}  // namespace sorvane
