#pragma once
// The question a text table with undecodable bytes brings: open it with
// U+FFFD in their place, or leave the window as it was.

#include <QString>

#include "files/data_io.h"

class QWidget;

namespace sorvane {

class DialogProvider;

// Asks whether to open the file with the bytes replaced; true for yes. The
// window then loads it again as it loads any file.
bool ask_to_replace_undecodable(DialogProvider& dialogs, QWidget* parent, const UndecodableBytesFailure& failure);

// The status-line note for a table loaded so, empty when nothing was replaced.
QString replaced_bytes_note(const LoadResult& loaded);

}  // namespace sorvane
