#pragma once
// Showing a saved file in the system's file manager. Each system has its own
// way, in its own file (folder_opener_posix.cpp, folder_opener_windows.cpp).

#include <filesystem>
#include <functional>

namespace sorvane {

// Shows the folder holding `save_path` in the file manager, the file
// selected: `explorer /select,` on Windows, the freedesktop FileManager1
// ShowItems call over D-Bus elsewhere, falling back to the folder's default
// opener. Every program is started detached and every call is asynchronous,
// so this returns at once; paths are passed as single arguments, never
// through a shell. `on_failure` runs, later, when no file manager could be
// started or the opener reported failure (a non-zero exit status).
void open_folder(const std::filesystem::path& save_path, std::function<void()> on_failure = {});

}  // namespace sorvane
