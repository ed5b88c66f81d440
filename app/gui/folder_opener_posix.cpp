#include "gui/folder_opener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "gui/qt_conversions.h"

namespace sorvane {

namespace {

constexpr int kFileManagerTimeoutMs = 10000;

// Openers still running. One left running when the program ends is meant to
// stay (it may be the file manager itself); the list, never freed, keeps it
// known rather than lost.
std::vector<QProcess*>& running_openers() {
  static auto* openers = new std::vector<QProcess*>;
  return *openers;
}

// The folder in the desktop's default file manager; the window never waits
// for it. xdg-open hands the folder on and ends, its status telling whether
// anything opened it.
void open_folder_detached(const QString& folder, const std::function<void()>& on_failure) {
  const auto fail = [on_failure] {
    if (on_failure) on_failure();
  };
  // Without a parent: an opener still running when the program ends (one
  // that stays as the file manager) is left running, not killed with it.
  auto* opener = new QProcess;
  running_openers().push_back(opener);
  const auto finished = [opener] {
    std::erase(running_openers(), opener);
    opener->deleteLater();
  };
  QObject::connect(opener, &QProcess::finished, opener, [fail, finished](int status, QProcess::ExitStatus how) {
    if (how != QProcess::NormalExit || status != 0) fail();
    finished();
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [fail, finished](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    fail();
    finished();
  });
  opener->start(QStringLiteral("xdg-open"), {folder});
}

}  // namespace

void open_folder(const std::filesystem::path& save_path, std::function<void()> on_failure) {
  const QString file = QFileInfo(path_to_qstring(save_path)).absoluteFilePath();
  const QString folder = QFileInfo(file).absolutePath();
  // The freedesktop file-manager interface shows the file selected; asked
  // without waiting, and xdg-open on the folder when no file manager answers.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    open_folder_detached(folder, on_failure);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs), qApp);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                   [folder, on_failure](QDBusPendingCallWatcher* answered) {
                     if (answered->isError()) open_folder_detached(folder, on_failure);
                     answered->deleteLater();
                   });
}

}  // namespace sorvane
