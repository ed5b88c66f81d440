#include "program/executable_folder.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace sorvane {

std::filesystem::path executable_folder() {
  std::error_code ec;
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length > 0 && length < buffer.size()) return std::filesystem::path(buffer.substr(0, length)).parent_path();
  return std::filesystem::current_path(ec);
}

}  // namespace sorvane
