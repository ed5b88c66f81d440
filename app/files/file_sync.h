#pragma once
// The two system calls of a safe write that differ per system, each in its
// own file (file_sync_posix.cpp, file_sync_windows.cpp).

#include <filesystem>

namespace sorvane {

// Flushes the content of the file at `path` to the disk; throws
// std::system_error.
void sync_file_to_disk(const std::filesystem::path& path);

// Makes a rename into `folder` durable where the system asks for it (POSIX
// syncs the folder; Windows' rename needs nothing more). The file is already
// in place, so a failure here is no failure of the save and is ignored.
void sync_folder_to_disk(const std::filesystem::path& folder) noexcept;

}  // namespace sorvane
