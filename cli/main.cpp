// sorvane-cli: the filtering job of the window, for scripts.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define SORVANE_ISATTY(f) _isatty(_fileno(f))
#else
#include <unistd.h>
#define SORVANE_ISATTY(f) isatty(fileno(f))
#endif

#include "cli_app.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv, argv + argc);
  return sorvane::cli::run_cli(args, std::cout, std::cerr, SORVANE_ISATTY(stderr) != 0);
}
