#pragma once
// A whole text file as a table's text store, read without zero-filling
// memory first (which cost about as much as the read itself on 1 GB).

#include <filesystem>

#include "table/text_store.h"

namespace sorvane {

class JobProgress;

// Every byte of the file. Throws std::system_error with the operating
// system's reason when the file cannot be opened or read. With a progress,
// counts the bytes as they are read (count and done) and throws JobCancelled
// between blocks once it asks to stop.
TextStore read_file_text(const std::filesystem::path& path, JobProgress* progress = nullptr);

}  // namespace sorvane
