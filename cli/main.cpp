// sorvane-cli: the filtering job of the window, for scripts.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli_app.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv, argv + argc);
  return sorvane::cli::run_cli(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
