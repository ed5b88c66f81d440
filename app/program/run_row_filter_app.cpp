// SorvaneApp's entry: the filter window with its default settings, loading
// the file named on the command line, if any.

#include <memory>

#include "gui/dialog_provider.h"
#include "gui/row_filter_app.h"
#include "program/row_filter_application.h"
#include "program/startup.h"

int main(int argc, char** argv) {
  // Before the application object: Qt's fatal start-up failures happen there.
  sorvane::install_fatal_message_log();
  sorvane::RowFilterApplication app(argc, argv);
  sorvane::QtDialogProvider dialogs;
  const QStringList arguments = QCoreApplication::arguments();
  const auto make_window = [&arguments] {
    auto window = std::make_unique<sorvane::RowFilterApp>();
    sorvane::open_start_file(*window, arguments);
    return window;
  };
  return sorvane::run_row_filter_app(make_window, sorvane::app_base_dir(), dialogs);
}
