#include <QFileDialog>

#include "gui/file_dialog_start.h"

namespace sorvane {

PathStyle native_path_style() { return PathStyle::Posix; }

// The desktops' dialogs (GTK, the portal) split the name from the dialog's
// folder themselves; given a name alone they would show the program's
// working folder.
void show_name_in_dialog(QFileDialog& dialog, const QString& name) { dialog.selectFile(name); }

}  // namespace sorvane
