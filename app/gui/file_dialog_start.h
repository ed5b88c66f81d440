#pragma once
// What a file dialog opens with: the folder it shows and the name in its
// name box. Windows' own dialog refuses a name box that holds a path with
// forward slashes ("Z:/…/売上_filtered.csv": "a filename cannot contain…"),
// and Qt hands such a path to it whenever a name is chosen while it is open;
// so the dialog gets the folder and the bare name apart, the folder with the
// system's own separators.

#include <QString>

class QFileDialog;

namespace sorvane {

enum class PathStyle {
  Posix,    // "/" alone separates; "\" is a character of a name
  Windows,  // "\" and "/" both separate; drives ("Z:\") and shares ("\\server\share")
};

struct FileDialogStart {
  QString folder;  // in the style's separators, without a trailing one (but a root's)
  QString name;    // a bare name, no folder in it; empty for none
  friend bool operator==(const FileDialogStart&, const FileDialogStart&) = default;
};

// `folder` and `name` as the window has them; a name that carries a folder
// of its own (absolute, or relative to `folder`) gives that folder.
FileDialogStart file_dialog_start(const QString& folder, const QString& name, PathStyle style);

// The style of the system the program runs on.
PathStyle native_path_style();

// Puts a bare name into the name box of an open dialog, in the form the
// system's dialog takes: on Windows the name alone, elsewhere the name in
// the dialog's folder.
void show_name_in_dialog(QFileDialog& dialog, const QString& name);

}  // namespace sorvane
