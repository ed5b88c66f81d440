#pragma once
// SorvaneApp's start-up: build the main window, run the event loop, and
// report an ordinary failure on the way in a log file and a message box,
// because the program has no console where it could otherwise be seen.

#include <QString>
#include <QStringList>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace sorvane {

class DialogProvider;
class RowFilterApp;

inline constexpr char STARTUP_LOG_NAME[] = "row_filter_startup_error.log";
inline constexpr char STARTUP_ERROR_TITLE[] = "Sorvane 起動エラー";

using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

// The folder of the running executable, else the working directory. Needs
// the application object.
QString app_base_dir();

// The log's text for a failure: its kind and message, then those of the
// failures nested in it, one per line.
std::string failure_report(const std::exception& failure);

// Adds, after what the log holds, a failure that escaped a window handler
// (time, kind and message); a failed write is ignored.
void append_escaped_failure(const QString& log_folder, const std::exception& failure);

// The box text naming the log file (its full, native path).
QString startup_error_message(const QString& log_path);

// Makes the window, shows it and runs the event loop until it closes;
// returns 0. A std::exception from either is written to STARTUP_LOG_NAME in
// log_folder (UTF-8, replacing earlier content; a failed write is ignored)
// and shown through dialogs.show_error; then returns 1. Needs the
// application object.
int run_row_filter_app(const WindowFactory& make_window, const QString& log_folder, DialogProvider& dialogs);

// Installs, before the application object exists, a Qt message handler that
// writes a fatal message (no display, a missing or broken platform plugin:
// Qt ends the process through qFatal before any failure can be caught) to
// STARTUP_LOG_NAME beside the executable, then hands every message on to the
// handler that was there before.
void install_fatal_message_log();

// The program's arguments after its own name, as `SorvaneApp FILE` is
// started (by hand, by the launcher, by "Open with"): loads FILE once the
// event loop runs. Further arguments are ignored; none leaves the window
// empty.
void open_start_file(RowFilterApp& window, const QStringList& arguments);

}  // namespace sorvane
