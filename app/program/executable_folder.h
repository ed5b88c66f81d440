#pragma once
// Where the running executable lies, asked of the system in its own way
// (executable_folder_*.cpp).

#include <filesystem>

namespace sorvane {

// The folder of the running executable, found without the application
// object (for the fatal-message log); else the working directory.
std::filesystem::path executable_folder();

}  // namespace sorvane
