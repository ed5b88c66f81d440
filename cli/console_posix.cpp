#include "console.h"

#include <unistd.h>

namespace sorvane::cli {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

bool is_terminal(std::FILE* file) { return ::isatty(::fileno(file)) != 0; }

// A POSIX terminal takes the UTF-8 bytes as they are.
std::unique_ptr<std::streambuf> console_buffer(std::FILE*) { return nullptr; }

}  // namespace sorvane::cli
