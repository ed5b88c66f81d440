// The whole text-table load of a .csv file: encoding detection, decoding
// trials, separator trials, parse, and for undecodable bytes the load that
// replaces them. The loader reads from a path, so each input is written to
// one temporary file first. Failures must be RuntimeFailure (or
// std::system_error for a file that cannot be read).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/errors.h"
#include "files/data_io.h"

namespace {

const std::filesystem::path& input_path() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sorvane-fuzz-" + std::to_string(::getpid()) + ".csv");
  return path;
}

// libFuzzer ends with exit(), so the input file is removed by a static's
// destructor rather than left in the temporary folder after every run.
struct InputFileRemover {
  std::filesystem::path path = input_path();
  ~InputFileRemover() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
} input_file_remover;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(input_path().c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  try {
    try {
      (void)sorvane::load_table_file(input_path());
    } catch (const sorvane::UndecodableBytesFailure&) {
      // As the window offers: open it again with U+FFFD for the bad bytes.
      (void)sorvane::load_table_file(input_path(), {.replace_invalid = true});
    }
  } catch (const sorvane::RuntimeFailure&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
