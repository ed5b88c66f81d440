#include <QFileDialog>
#include <QUrl>

#include "gui/file_dialog_start.h"

namespace sorvane {

PathStyle native_path_style() { return PathStyle::Windows; }

// QFileDialog::selectFile hands the native dialog the name joined to the
// folder with "/", which the dialog refuses; the name as a relative URL
// reaches it alone. A dialog of Qt's own widgets takes it as selectFile.
void show_name_in_dialog(QFileDialog& dialog, const QString& name) { dialog.selectUrl(QUrl::fromLocalFile(name)); }

}  // namespace sorvane
