#include "gui/open_folder_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "gui/qt_conversions.h"

namespace sorvane {

namespace {

const QString kLastFolderKey = QStringLiteral("open_dialog/last_folder");
const QString kKeepOtherSheetsKey = QStringLiteral("save/keep_other_sheets");

const QString kOrganization = QStringLiteral("Sorvane");
const QString kApplication = QStringLiteral("SorvaneApp");

}  // namespace

std::filesystem::path open_dialog_folder() {
  const QString last = QSettings(kOrganization, kApplication).value(kLastFolderKey).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return qstring_to_path(last);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return qstring_to_path(documents);
  return qstring_to_path(QDir::homePath());
}

void remember_open_folder(const std::filesystem::path& opened_file) {
  const QString folder = QFileInfo(path_to_qstring(opened_file)).absolutePath();
  if (folder.isEmpty()) return;
  QSettings(kOrganization, kApplication).setValue(kLastFolderKey, folder);
}

bool remembered_keep_other_sheets() {
  return QSettings(kOrganization, kApplication).value(kKeepOtherSheetsKey, false).toBool();
}

void remember_keep_other_sheets(bool keep) {
  QSettings(kOrganization, kApplication).setValue(kKeepOtherSheetsKey, keep);
}

}  // namespace sorvane
