// sorvane-cli: the filtering job of the window, for scripts.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "console.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args = sorvane::cli::utf8_arguments(argc, argv);
  const sorvane::cli::ConsoleText out_text(std::cout, stdout);
  const sorvane::cli::ConsoleText err_text(std::cerr, stderr);
  return sorvane::cli::run_cli(args, std::cout, std::cerr, sorvane::cli::is_terminal(stderr));
}
