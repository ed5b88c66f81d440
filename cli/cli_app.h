#pragma once
// sorvane-cli as a function of its arguments and streams, so tests can run
// it without a process.
//
//   sorvane-cli inspect FILE
//   sorvane-cli groups FILE (--column LABEL | --column-number N)
//   sorvane-cli filter FILE (--column LABEL | --column-number N) (--keep | --delete)
//                      [--value TEXT]... [--missing] [--output PATH]
//
// Exit codes: 0 done, 1 failure (its Japanese message on `err`), 2 usage
// error (a short usage text on `err`).

#include <ostream>
#include <string>
#include <vector>

namespace sorvane::cli {

// `args` includes the program name. `show_progress`: steps and their times
// on `err` (the program passes whether standard error is a terminal).
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool show_progress);

}  // namespace sorvane::cli
