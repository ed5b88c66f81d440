#include "gui/resource_path.h"

#include <QCoreApplication>
#include <QDir>

namespace sorvane {

QString resource_folder() { return QCoreApplication::applicationDirPath(); }

QString resource_path(std::string_view relative) {
  const QString rel = QString::fromUtf8(relative.data(), static_cast<qsizetype>(relative.size()));
  return QDir::cleanPath(resource_folder() + QLatin1Char('/') + rel);
}

}  // namespace sorvane
