// The launcher's entry: no window of its own, only error boxes.
#include <QApplication>
#include <QMessageBox>

#include "launcher.h"

int main(int argc, char* argv[]) {
  // The application object stays hidden; it exists so that boxes can show.
  QApplication application(argc, argv);
  return sorvane::launcher::launch(
      sorvane::launcher::base_dir(),
      [](const QString& title, const QString& message) { QMessageBox::critical(nullptr, title, message); },
      QCoreApplication::arguments().mid(1));
}
