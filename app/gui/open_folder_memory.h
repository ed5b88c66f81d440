#pragma once
// Where the open dialog starts: the folder of the file the user opened last,
// kept between runs in the user's settings (QSettings), else the user's
// Documents folder.

#include <filesystem>

namespace sorvane {

// The remembered folder while it still exists; else Documents; else home.
std::filesystem::path open_dialog_folder();

// Remembers the folder that holds `opened_file`.
void remember_open_folder(const std::filesystem::path& opened_file);

}  // namespace sorvane
