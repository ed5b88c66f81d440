// sorvane-cli: the filtering job of the window, for scripts.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define SORVANE_ISATTY(f) _isatty(_fileno(f))
#include "windows_console.h"
#else
#include <unistd.h>
#define SORVANE_ISATTY(f) isatty(fileno(f))
#endif

#include "cli_app.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  const std::vector<std::string> args = sorvane::cli::utf8_command_line();
  const sorvane::cli::ConsoleText out_text(std::cout, stdout);
  const sorvane::cli::ConsoleText err_text(std::cerr, stderr);
#else
  const std::vector<std::string> args(argv, argv + argc);
#endif
  return sorvane::cli::run_cli(args, std::cout, std::cerr, SORVANE_ISATTY(stderr) != 0);
}
