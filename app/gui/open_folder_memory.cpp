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

// The user's settings in QSettings' default format: the registry on Windows,
// an INI file elsewhere, or an INI file wherever a test puts it
// (setDefaultFormat, which QSettings(organization, application) ignores).
QVariant read_setting(const QString& key, const QVariant& fallback = {}) {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, kOrganization, kApplication).value(key, fallback);
}

void write_setting(const QString& key, const QVariant& value) {
  QSettings(QSettings::defaultFormat(), QSettings::UserScope, kOrganization, kApplication).setValue(key, value);
}

}  // namespace

std::filesystem::path open_dialog_folder() {
  const QString last = read_setting(kLastFolderKey).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return qstring_to_path(last);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return qstring_to_path(documents);
  return qstring_to_path(QDir::homePath());
}

void remember_open_folder(const std::filesystem::path& opened_file) {
  const QString folder = QFileInfo(path_to_qstring(opened_file)).absolutePath();
  if (folder.isEmpty()) return;
  write_setting(kLastFolderKey, folder);
}

bool remembered_keep_other_sheets() { return read_setting(kKeepOtherSheetsKey, false).toBool(); }

void remember_keep_other_sheets(bool keep) { write_setting(kKeepOtherSheetsKey, keep); }

}  // namespace sorvane
