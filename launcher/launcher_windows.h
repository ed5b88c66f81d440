#pragma once
// The launcher on Windows: a plain Win32 program with no DLLs of its own, so
// that it can sit at the top of the distribution folder while Qt's DLLs stay
// in app\ beside SorvaneApp.exe. It behaves as the Qt launcher does on Linux.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::launcher {

using WideErrorBox = std::function<void(const std::wstring& title, const std::wstring& message)>;

std::wstring widen(std::string_view utf8);

// One argument quoted so that CommandLineToArgvW and the C runtime read it
// back unchanged (backslashes before a quote are doubled).
std::wstring quote_argument(std::wstring_view argument);

// The folder of the running executable.
std::wstring executable_folder();

std::wstring application_path(const std::wstring& base);

std::wstring missing_application_message_wide();

// Starts base\app\SorvaneApp.exe in its own folder without waiting for it,
// passing each argument made absolute. Returns 0 once it is started, else
// shows why through show_error and returns 1.
int launch_windows(const std::wstring& base, const WideErrorBox& show_error,
                   const std::vector<std::wstring>& arguments = {});

}  // namespace sorvane::launcher
