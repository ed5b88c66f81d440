// SorvaneApp's entry: the filter window with its default settings.

#include <memory>

#include "gui/dialog_provider.h"
#include "gui/row_filter_app.h"
#include "program/row_filter_application.h"
#include "program/startup.h"

int main(int argc, char** argv) {
  sorvane::RowFilterApplication app(argc, argv);
  sorvane::QtDialogProvider dialogs;
  const auto make_window = [] { return std::make_unique<sorvane::RowFilterApp>(); };
  return sorvane::run_row_filter_app(make_window, sorvane::app_base_dir(), dialogs);
}
