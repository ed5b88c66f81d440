#include <windows.h>

#include <string>

#include "files/locked_places.h"

namespace sorvane::test {

LockedRun run_with_temp_places_locked(const std::filesystem::path&, const std::filesystem::path&,
                                      const std::function<std::string(bool)>& check) {
  // The root of the current drive, where the C runtime's tmpfile() writes.
  const std::filesystem::path root = std::filesystem::current_path().root_path();
  const std::filesystem::path probe = root / L"sorvane-root-probe.tmp";
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return {false, "the drive root " + root.string() +
                       " is writable here (an administrator, or Wine without a read-only bind mount of drive_c)"};
  }
  return {true, check(false)};
}

}  // namespace sorvane::test
