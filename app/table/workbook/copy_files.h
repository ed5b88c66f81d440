#pragma once
// The files a workbook copy writes, given to it by its caller, who decides
// where they live (beside the target) and how their bytes reach the disk.
// Every byte of the copy goes through here, so that a test can fail any
// step and no temporary file is ever made by the C library (tmpfile puts
// its files in the root of the current drive on Windows, which users
// without administrator rights may not write). Failures are
// std::system_error (or JobCancelled); the copy passes them on unchanged.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "common/file.h"

namespace sorvane {

class CopyFiles {
 public:
  virtual ~CopyFiles() = default;
  // The archive being written: open for writing, empty, at its start.
  virtual std::FILE* output() = 0;
  // Closes output() once the archive is complete, reporting what could
  // not be written out.
  virtual void close_output() = 0;
  // A new, empty temporary file open for writing, named `path`, which the
  // copy reopens to read back; it is removed when this object goes.
  virtual File new_temporary(std::filesystem::path& path) = 0;
  // Appends bytes to output() or to a temporary file.
  virtual void write(std::FILE* file, std::string_view bytes) = 0;
  // Closes a temporary file, reporting what could not be written out.
  virtual void close(File& file) = 0;
};

}  // namespace sorvane
