#include "launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "launcher_texts.h"

namespace sorvane::launcher {
namespace {

const QString kErrorTitle = QString::fromUtf8(kErrorTitleText);

// Windows has a launcher of its own (launcher_windows.cpp). The layout is
// named in the form the user sees on this system; a Windows path would point
// them to a file that cannot exist here.
const QString kApplicationFile = QStringLiteral("SorvaneApp");
const QString kExpectedLayout = QStringLiteral("Sorvane_v1.0/app/SorvaneApp");

}  // namespace

QString base_dir() {
  // Qt asks the system for the executable's own path (not argv[0]); the
  // canonical form resolves links so that a link to the launcher elsewhere
  // still finds the distribution it belongs to.
  const QFileInfo executable(QCoreApplication::applicationFilePath());
  return QFileInfo(executable.canonicalFilePath()).absolutePath();
}

QString target_path(const QString& base) { return QDir(base).filePath(QStringLiteral("app/") + kApplicationFile); }

QString missing_application_message() { return QString::fromUtf8(kMissingApplicationText) + kExpectedLayout; }

int launch(const QString& base, const ErrorBox& show_error, const QStringList& arguments) {
  const QFileInfo target_info(QFileInfo(target_path(base)).absoluteFilePath());
  // A folder of that name counts as present: starting it fails below with
  // the system's own reason, which says more than "not found".
  if (!target_info.exists()) {
    show_error(kErrorTitle, missing_application_message());
    return 1;
  }

  // An argument list, never a shell: the path is passed as it is.
  QProcess process;
  process.setProgram(QDir::toNativeSeparators(target_info.filePath()));
  QStringList passed;
  for (const QString& argument : arguments) passed << QFileInfo(argument).absoluteFilePath();
  process.setArguments(passed);
  process.setWorkingDirectory(target_info.absolutePath());
  if (!process.startDetached()) {
    show_error(kErrorTitle, QString::fromUtf8(kStartFailedText) + process.errorString());
    return 1;
  }
  return 0;
}

}  // namespace sorvane::launcher
