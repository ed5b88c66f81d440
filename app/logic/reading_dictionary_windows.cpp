/*
 * Finds the dictionary folder beside the running executable, and nowhere else, accepting it only
 * if it holds a regular sys.dic.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "logic/reading_dictionary.h"

namespace sorvane {

std::optional<std::filesystem::path> reading_dictionary_folder() {
  std::wstring self(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  // Zero means failure; a length equal to the buffer's size means the path was cut off.
  if (length == 0 || length >= self.size()) return std::nullopt;
  self.resize(length);
  const std::filesystem::path folder = std::filesystem::path(self).parent_path() / L"dic" / L"ipadic";
  std::error_code ec;
  if (std::filesystem::is_regular_file(folder / L"sys.dic", ec)) return folder;
  return std::nullopt;
}

}  // namespace sorvane
