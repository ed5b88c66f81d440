#pragma once
// SorvaneApp's start-up: build the main window, run the event loop, and
// report an ordinary failure on the way in a log file and a message box,
// because the program has no console where it could otherwise be seen.

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace sorvane {

class DialogProvider;

inline constexpr char STARTUP_LOG_NAME[] = "row_filter_startup_error.log";
inline constexpr char STARTUP_ERROR_TITLE[] = "Sorvane 起動エラー";

using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

// The folder of the running executable, else the working directory. Needs
// the application object.
QString app_base_dir();

// The log's text for a failure: its kind and message, then those of the
// failures nested in it, one per line.
std::string failure_report(const std::exception& failure);

// The box text naming the log file (its full, native path).
QString startup_error_message(const QString& log_path);

// Makes the window, shows it and runs the event loop until it closes;
// returns 0. A std::exception from either is written to STARTUP_LOG_NAME in
// log_folder (UTF-8, replacing earlier content; a failed write is ignored)
// and shown through dialogs.show_error; then returns 1. Needs the
// application object.
int run_row_filter_app(const WindowFactory& make_window, const QString& log_folder, DialogProvider& dialogs);

}  // namespace sorvane
