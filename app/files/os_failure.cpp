#include "files/os_failure.h"

#include "common/errors.h"
#include "common/os_trouble.h"
#include "files/files_messages.h"

namespace sorvane {

OsFailure os_failure(std::error_code code, const std::filesystem::path& path) {
  return OsFailure(code, files_messages::os_failure(code, path));
}

OsFailure os_failure(const std::system_error& failure, const std::filesystem::path& path) {
  return os_failure(failure.code(), path);
}

OsFailure os_save_failure(std::error_code code, const std::filesystem::path& path) {
  const std::optional<OsTrouble> trouble = os_trouble(code);
  if (trouble == OsTrouble::NotFound) return OsFailure(code, files_messages::save_folder_missing(path));
  if (trouble == OsTrouble::NoPermission) return OsFailure(code, files_messages::save_not_permitted(path));
  return os_failure(code, path);
}

void require_regular_file(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) throw os_failure(ec, path);
  if (fs::is_directory(status)) throw os_failure(std::make_error_code(std::errc::is_a_directory), path);
  if (!fs::is_regular_file(status)) throw RuntimeFailure(files_messages::not_regular_input(path, status));
}

}  // namespace sorvane
