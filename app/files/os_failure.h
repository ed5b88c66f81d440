#pragma once
// Operating-system failures in plain Japanese for the common causes (not
// found, no permission, a folder, a link loop, disk full, read-only, in
// use), the system's own text in parentheses for the rest. They stay
// std::system_error, so callers still tell the cause by its code.

#include <filesystem>
#include <string>
#include <system_error>

namespace sorvane {

class OsFailure : public std::system_error {
 public:
  OsFailure(std::error_code code, std::string message) : std::system_error(code), message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// "{reason}: {path}", the reason in Japanese.
OsFailure os_failure(std::error_code code, const std::filesystem::path& path);
// The same failure, said in Japanese (and naming `path` when given).
OsFailure os_failure(const std::system_error& failure, const std::filesystem::path& path);
// A failure to save to path: a missing file there means a missing folder.
OsFailure os_save_failure(std::error_code code, const std::filesystem::path& path);

// Throws unless path names a regular file (through links): OsFailure when
// it is missing, unreachable or a folder, RuntimeFailure for anything else
// (a FIFO would block the first read until some program writes to it).
void require_regular_file(const std::filesystem::path& path);

}  // namespace sorvane
