#include "program/row_filter_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <exception>

#include "program/startup.h"

namespace sorvane {

RowFilterApplication::RowFilterApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The window is Japanese whatever the system's language, so are Qt's texts.
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  for (const QString& folder :
       {applicationDirPath() + QStringLiteral("/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (qt_texts_.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      installTranslator(&qt_texts_);
      break;
    }
  }
}

bool RowFilterApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    // The handlers show what they expect; what escaped them is at least
    // kept where it can be found.
    append_escaped_failure(failure_log_folder_.isEmpty() ? app_base_dir() : failure_log_folder_, failure);
    return false;
  }
}

}  // namespace sorvane
