#include "console.h"

// windows.h first: shellapi.h needs its definitions.
#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <cstring>
#include <string_view>

#include "text/utf8.h"

namespace sorvane::cli {
namespace {

std::string to_utf8(const wchar_t* text) {
  const int length = static_cast<int>(std::wcslen(text));
  if (length == 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

// Collects UTF-8 bytes and writes whole characters to the console as UTF-16.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(bytes_, bytes_ + sizeof bytes_); }
  ~ConsoleBuffer() override { write_out(); }

 protected:
  int_type overflow(int_type c) override {
    write_out();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    write_out();
    return 0;
  }

 private:
  // Writes all complete characters; a character cut at the end of the
  // buffer waits for its other bytes.
  void write_out() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t whole = whole_utf8_prefix(std::string_view(bytes_, count));
    if (whole > 0) {
      const int units = MultiByteToWideChar(CP_UTF8, 0, bytes_, static_cast<int>(whole), wide_, kWideUnits);
      DWORD written = 0;
      WriteConsoleW(console_, wide_, static_cast<DWORD>(units), &written, nullptr);
    }
    std::memmove(bytes_, bytes_ + whole, count - whole);
    setp(bytes_, bytes_ + sizeof bytes_);
    pbump(static_cast<int>(count - whole));
  }

  static constexpr int kWideUnits = 4096;
  HANDLE console_;
  char bytes_[4096];
  wchar_t wide_[kWideUnits];  // UTF-8 never takes fewer units than UTF-16
};

}  // namespace

// main()'s own arguments are in the ANSI code page: the wide command line
// is read instead.
std::vector<std::string> utf8_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(to_utf8(wide[i]));
  LocalFree(wide);
  return args;
}

bool is_terminal(std::FILE* file) { return _isatty(_fileno(file)) != 0; }

std::unique_ptr<std::streambuf> console_buffer(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;  // a file or a pipe
  return std::make_unique<ConsoleBuffer>(handle);
}

}  // namespace sorvane::cli
