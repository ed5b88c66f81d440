#pragma once
// The bytes of a text table, read once and turned into text once per
// candidate encoding. For UTF-8 the bytes themselves become the text.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "table/text_store.h"

namespace sorvane {

class JobProgress;

// Up to `limit` bytes from the file's start. Throws std::system_error with
// the operating system's reason when the file cannot be opened or read. With
// a progress, counts the bytes read (count and done) and throws JobCancelled
// between blocks once it asks to stop.
std::string read_file_bytes(const std::filesystem::path& path,
                            std::size_t limit = std::numeric_limits<std::size_t>::max(),
                            JobProgress* progress = nullptr);

class TextFileBytes {
 public:
  explicit TextFileBytes(std::filesystem::path path, JobProgress* progress = nullptr)
      : path_(std::move(path)), progress_(progress) {}

  // For "utf-8" and "utf-8-sig": checks the bytes (once per encoding, in
  // parallel parts when large) and returns where the text starts. Throws
  // DecodeFailure for the first fault, as one pass over the bytes would.
  std::size_t validate(const std::string& encoding);
  // Any other encoding: the decoded text. The bytes are let go meanwhile and
  // read again if another encoding needs them. Throws DecodeFailure.
  std::string decode(const std::string& encoding);

  std::string_view view() const { return bytes_->view(); }
  // The file's bytes, read again if a decoding let them go.
  std::string_view bytes();
  // Hands the bytes over (as an accepted table's text store).
  TextStore take();

 private:
  std::filesystem::path path_;
  JobProgress* progress_;
  std::optional<TextStore> bytes_;
  std::optional<std::string> validated_as_;
  std::size_t text_begin_ = 0;
};

}  // namespace sorvane
