#include "program/startup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <system_error>
#include <typeinfo>

#include "gui/dialog_provider.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "program/executable_folder.h"

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#endif

namespace sorvane {

namespace {

std::string kind_name(const std::exception& failure) {
  const char* raw = typeid(failure).name();
#if defined(__GNUG__)
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  if (status == 0 && demangled) {
    std::string name(demangled);
    std::free(demangled);
    return name;
  }
#endif
  return raw;
}

void append_failure(std::string& report, const std::exception& failure, const char* prefix) {
  report += prefix;
  report += kind_name(failure);
  report += ": ";
  report += failure.what();
  report += '\n';
  try {
    std::rethrow_if_nested(failure);
  } catch (const std::exception& inner) {
    append_failure(report, inner, "原因: ");
  } catch (...) {
    report += "原因: (不明な例外)\n";
  }
}

// Replaces the file's content; any failure is ignored, the box still names it.
void write_log(const QString& path, const std::string& report) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(report.data(), static_cast<qint64>(report.size()));
}

void show_startup_error(DialogProvider& dialogs, const QString& title, const QString& message) {
  try {
    dialogs.show_error(nullptr, title, message);
  } catch (...) {
    // Without a usable display there is no one to tell.
  }
}

QtMessageHandler previous_message_handler = nullptr;

void log_fatal_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // The process ends when this returns: the log is all that remains.
    const std::filesystem::path log = executable_folder() / STARTUP_LOG_NAME;
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    out << "QtFatalMsg: " << message.toStdString() << '\n';
  }
  if (previous_message_handler) previous_message_handler(type, context, message);
}

}  // namespace

void install_fatal_message_log() { previous_message_handler = qInstallMessageHandler(log_fatal_message); }

void open_start_file(RowFilterApp& window, const QStringList& arguments) {
  if (arguments.size() < 2 || arguments.at(1).isEmpty()) return;
  const std::filesystem::path file = qstring_to_path(QFileInfo(arguments.at(1)).absoluteFilePath());
  QTimer::singleShot(0, &window, [&window, file] { window.load_file(file); });
}

QString app_base_dir() {
  const QString folder = QCoreApplication::applicationDirPath();
  return folder.isEmpty() ? QDir::currentPath() : folder;
}

std::string failure_report(const std::exception& failure) {
  std::string report;
  append_failure(report, failure, "");
  return report;
}

void append_escaped_failure(const QString& log_folder, const std::exception& failure) {
  QFile file(QDir(log_folder).absoluteFilePath(QString::fromLatin1(STARTUP_LOG_NAME)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  const std::string report = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() +
                             " 処理されなかった失敗: " + failure_report(failure);
  file.write(report.data(), static_cast<qint64>(report.size()));
}

QString startup_error_message(const QString& log_path) {
  return QStringLiteral("起動に失敗しました。\n\n詳細ログ: ") + QDir::toNativeSeparators(log_path) +
         QStringLiteral("\n\n（必要なら、このログをノクリに貼ってください）");
}

int run_row_filter_app(const WindowFactory& make_window, const QString& log_folder, DialogProvider& dialogs) {
  try {
    const std::unique_ptr<QWidget> window = make_window();
    window->show();
    QApplication::exec();
    return 0;
  } catch (const std::exception& failure) {
    const QString log_path = QDir(log_folder).absoluteFilePath(QString::fromLatin1(STARTUP_LOG_NAME));
    write_log(log_path, failure_report(failure));
    show_startup_error(dialogs, to_qstring(std::string_view(STARTUP_ERROR_TITLE)), startup_error_message(log_path));
    return 1;
  }
}

}  // namespace sorvane
