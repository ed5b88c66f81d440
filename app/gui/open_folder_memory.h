#pragma once
// Where the open dialog starts: the folder of the file the user opened last,
// kept between runs in the user's settings (QSettings), else the user's
// Documents folder. Beside it, the run section's 「ほかのシートも残す」 as
// the user left it.

#include <filesystem>

namespace sorvane {

// The remembered folder while it still exists; else Documents; else home.
std::filesystem::path open_dialog_folder();

// Remembers the folder that holds `opened_file`.
void remember_open_folder(const std::filesystem::path& opened_file);

// Whether a saved workbook keeps its other sheets; off until the user turns it on.
bool remembered_keep_other_sheets();
void remember_keep_other_sheets(bool keep);

}  // namespace sorvane
