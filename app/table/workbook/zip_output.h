#pragma once
// A new zip archive that libzip builds and whose every byte goes through
// CopyFiles::write to CopyFiles::output(): no temporary file of libzip's
// own, and a failure of any write is the caller's own exception, rethrown
// as it was (a full disk stays a full disk) once libzip has given up.

#include <exception>

#include "table/workbook/copy_files.h"

struct zip;
struct zip_error;

namespace sorvane {
class JobProgress;
}

namespace sorvane::workbook {

class ZipOutput {
 public:
  // A cancel of `progress` stops the archive between members.
  ZipOutput(CopyFiles& files, JobProgress* progress);
  ZipOutput(const ZipOutput&) = delete;
  ZipOutput& operator=(const ZipOutput&) = delete;
  // An archive not closed is discarded.
  ~ZipOutput();

  zip* handle() const { return zip_; }
  // Writes the archive out and closes the output.
  void close();
  // Throws the failure of the last call on handle() that failed: the
  // exception a write threw, else libzip's own error in our words.
  [[noreturn]] void fail();

 private:
  struct Sink;
  Sink* sink_;
  zip* zip_ = nullptr;
};

// A failure libzip met while writing, in our words: one the operating
// system reported (a write, a seek) goes on as std::system_error with the
// system's code, for the caller to word as it words every such failure;
// others are a RuntimeFailure naming it in Japanese.
[[noreturn]] void throw_zip_error(zip_error* error);

}  // namespace sorvane::workbook
