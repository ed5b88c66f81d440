#pragma once
// The files of a workbook copy in the target's folder, through FileOps:
// the archive is the safe write's temporary file, the rewritten sheets
// temporary files beside it, removed when this object goes (after the
// archive has closed its handles on them, as Windows needs).

#include <filesystem>
#include <vector>

#include "files/safe_write.h"
#include "table/workbook/copy_files.h"

namespace sorvane {

class CopyFilesBeside : public CopyFiles {
 public:
  CopyFilesBeside(FileOps& ops, TempFile& output) : ops_(ops), output_(output) {}
  CopyFilesBeside(const CopyFilesBeside&) = delete;
  CopyFilesBeside& operator=(const CopyFilesBeside&) = delete;
  ~CopyFilesBeside() override;

  std::FILE* output() override { return output_.stream(); }
  void close_output() override { output_.close(); }
  File new_temporary(std::filesystem::path& path) override;
  void write(std::FILE* file, std::string_view bytes) override { ops_.write(file, bytes); }
  void close(File& file) override { ops_.close(file); }

 private:
  FileOps& ops_;
  TempFile& output_;
  std::vector<std::filesystem::path> temporaries_;
};

}  // namespace sorvane
