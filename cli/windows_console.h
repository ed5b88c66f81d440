#pragma once
// sorvane-cli on Windows: arguments and console text in Unicode. Windows
// hands main() its arguments in the ANSI code page, which cannot hold most
// Japanese file names beside other scripts, and a console shows bytes in its
// own code page; here the wide command line is read and console text is
// written as UTF-16.
#ifdef _WIN32

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace sorvane::cli {

// The program's arguments (its name first) as UTF-8.
std::vector<std::string> utf8_command_line();

// While alive, the UTF-8 text written to `stream` shows correctly when
// `file` (stdout or stderr) is a console; redirected output stays UTF-8
// bytes.
class ConsoleText {
 public:
  ConsoleText(std::ostream& stream, std::FILE* file);
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  std::ostream& stream_;
  std::unique_ptr<std::streambuf> console_;
  std::streambuf* previous_ = nullptr;
};

}  // namespace sorvane::cli

#endif
