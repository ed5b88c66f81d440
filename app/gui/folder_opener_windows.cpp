#include "gui/folder_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "gui/qt_conversions.h"

namespace sorvane {

void open_folder(const std::filesystem::path& save_path, std::function<void()> on_failure) {
  const QString file = QFileInfo(path_to_qstring(save_path)).absoluteFilePath();
  // Explorer opens the folder with the file selected; the folder's default
  // opener when Explorer cannot be started.
  if (QProcess::startDetached(QStringLiteral("explorer.exe"),
                              {QStringLiteral("/select,"), QDir::toNativeSeparators(file)}))
    return;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath())) && on_failure) on_failure();
}

}  // namespace sorvane
