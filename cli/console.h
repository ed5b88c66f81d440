#pragma once
// sorvane-cli's console: its arguments and the text it shows, both UTF-8 to
// the program. On POSIX both already are; Windows hands main() its
// arguments in the ANSI code page, which cannot hold most Japanese file
// names beside other scripts, and a console shows bytes in its own code
// page, so there the wide command line is read and console text is written
// as UTF-16 (console_windows.cpp).

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace sorvane::cli {

// The program's arguments (its name first) as UTF-8.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Whether `file` (stdout or stderr) is a terminal, where progress is shown.
bool is_terminal(std::FILE* file);

// A buffer that shows UTF-8 text correctly on `file` (stdout or stderr)
// when it is a console that needs one; none where the bytes show as they are
// (a POSIX terminal, a file, a pipe).
std::unique_ptr<std::streambuf> console_buffer(std::FILE* file);

// While alive, the UTF-8 text written to `stream` goes through `file`'s
// console buffer, if it needs one; redirected output stays UTF-8 bytes.
class ConsoleText {
 public:
  ConsoleText(std::ostream& stream, std::FILE* file) : stream_(stream), console_(console_buffer(file)) {
    if (console_) previous_ = stream_.rdbuf(console_.get());
  }
  ~ConsoleText() {
    if (!console_) return;
    stream_.flush();
    stream_.rdbuf(previous_);
  }
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  std::ostream& stream_;
  std::unique_ptr<std::streambuf> console_;
  std::streambuf* previous_ = nullptr;
};

}  // namespace sorvane::cli
