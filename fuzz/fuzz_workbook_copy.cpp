// The whole filtered copy of a workbook: a fuzzed .xlsx is read as the
// window reads it, every other row is removed, the copy is written and
// read again with our reader. Either the read or the copy fails cleanly
// (RuntimeFailure, the copy's CopyUnsupported among them), or the copy is
// a workbook that reads back with the kept rows: never a crash and never
// a file our own reader refuses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "common/file.h"
#include "table/workbook/copy_files.h"
#include "table/workbook/package_rewrite.h"
#include "table/workbook/workbook_reader.h"

namespace {

namespace fs = std::filesystem;

// The copy's files in one folder of this process, written plainly.
class FolderFiles : public sorvane::CopyFiles {
 public:
  FolderFiles(const fs::path& folder, const fs::path& output) : folder_(folder), output_(output, "wb") {}
  ~FolderFiles() override {
    for (const fs::path& path : temporaries_) fs::remove(path);
  }
  std::FILE* output() override { return output_.get(); }
  void close_output() override { output_.close(); }
  sorvane::File new_temporary(fs::path& path) override {
    path = folder_ / ("sheet" + std::to_string(temporaries_.size()) + ".tmp");
    temporaries_.push_back(path);
    return sorvane::File(path, "wb");
  }
  void write(std::FILE* file, std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  }
  void close(sorvane::File& file) override { file.close(); }

 private:
  fs::path folder_;
  sorvane::File output_;
  std::vector<fs::path> temporaries_;
};

const fs::path& folder() {
  static const fs::path path = [] {
    fs::path p = fs::temp_directory_path() / ("sorvane-fuzz-copy-" + std::to_string(std::rand()) + "-" +
                                              std::to_string(reinterpret_cast<std::uintptr_t>(&p) & 0xFFFF));
    fs::create_directories(p);
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path input = folder() / "in.xlsx";
  const fs::path output = folder() / "out.xlsx";
  {
    sorvane::File file(input, "wb");
    if (std::fwrite(data, 1, size, file.get()) != size) std::abort();
    file.close();
  }
  sorvane::Table table;
  try {
    table = sorvane::read_workbook(input);
  } catch (const sorvane::RuntimeFailure&) {
    return 0;
  }
  std::vector<std::uint8_t> removed(table.row_count());
  for (std::size_t r = 0; r < removed.size(); r += 2) removed[r] = 1;
  const sorvane::Table filtered = table.select_rows(removed, false);
  try {
    FolderFiles files(folder(), output);
    sorvane::copy_filtered_workbook(input, filtered, files, {data[0] % 2 == 0});
  } catch (const sorvane::RuntimeFailure&) {
    return 0;
  }
  const sorvane::Table again = sorvane::read_workbook(output);  // a failure here is a finding
  if (again.row_count() != filtered.row_count()) std::abort();
  return 0;
}
