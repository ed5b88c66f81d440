#include "program/row_filter_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <exception>

namespace sorvane {

RowFilterApplication::RowFilterApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The window is Japanese whatever the system's language, so are Qt's texts.
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  for (const QString& folder : {applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (qt_texts_.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      installTranslator(&qt_texts_);
      break;
    }
  }
}

bool RowFilterApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception&) {
    // Not logged and not shown: the handler that failed simply ends.
    return false;
  }
}

}  // namespace sorvane
