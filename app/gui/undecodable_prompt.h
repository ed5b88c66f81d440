#pragma once
// The question a text table with undecodable bytes brings: open it with
// U+FFFD in their place, or leave the window as it was.

#include <QString>
#include <filesystem>
#include <optional>

#include "files/data_io.h"

class QWidget;

namespace sorvane {

class DialogProvider;

// Asks; on yes loads the file with the bytes replaced. Nothing when the
// user says no or that load fails (its failure then shown as a load error).
std::optional<LoadResult> open_replacing_on_request(DialogProvider& dialogs, QWidget* parent,
                                                    const std::filesystem::path& path,
                                                    const UndecodableBytesFailure& failure);

// The status-line note for a table loaded so, empty when nothing was replaced.
QString replaced_bytes_note(const LoadResult& loaded);

}  // namespace sorvane
