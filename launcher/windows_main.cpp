// The launcher's entry on Windows: no window of its own, only error boxes.
#include <windows.h>

#include <shellapi.h>

#include "launcher_windows.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) arguments.emplace_back(words[i]);
  LocalFree(words);
  return sorvane::launcher::launch_windows(
      sorvane::launcher::executable_folder(),
      [](const std::wstring& title, const std::wstring& message) {
        MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
      },
      arguments);
}
