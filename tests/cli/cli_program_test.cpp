// The sorvane-cli program itself, started as a separate process: its
// arguments reach it as Unicode (on Windows through the wide command line,
// not the ANSI code page), with file names outside every ANSI code page,
// and what it prints is UTF-8.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The standard output of a Windows program is text: its lines end in CRLF.
#ifdef _WIN32
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

using sorvane::test::read_bytes;

// Runs sorvane-cli with args (UTF-8), both its output streams into
// output_file; returns its exit code, or -1 when it could not be started.
int run_cli_program(const std::vector<std::string>& args, const fs::path& output_file) {
  const fs::path program = SORVANE_CLI_PROGRAM;
#ifdef _WIN32
  std::wstring command = L"\"" + program.wstring() + L"\"";
  for (const std::string& arg : args) command += L" \"" + sorvane::path_from_utf8(arg).wstring() + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(output_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return -1;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(out);
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
#else
  std::vector<std::string> all{program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

class CliProgram : public ::testing::Test {
 protected:
  sorvane::test::TempFolder dir_;
};

TEST_F(CliProgram, TakesUnicodeArgumentsAndNames) {
  const fs::path input = dir_.path() / sorvane::path_from_utf8("売上_한국_€.csv");
  // cp932, CRLF line ends: 都道府県,件数 / 東京都,1 / 大阪府,2
  sorvane::test::write_bytes(input,
                             "\x93\x73\x93\xB9\x95\x7B\x8C\xA7,\x8C\x8F\x90\x94\r\n"
                             "\x93\x8C\x8B\x9E\x93\x73,1\r\n\x91\xE5\x8D\xE3\x95\x7B,2\r\n");
  const fs::path printed = dir_ / "printed.txt";
  const std::string input_text = sorvane::utf8_path(input);

  ASSERT_EQ(run_cli_program({"groups", input_text, "--column", "都道府県"}, printed), 0) << read_bytes(printed);
  EXPECT_NE(read_bytes(printed).find("\"東京都\""), std::string::npos) << read_bytes(printed);

  ASSERT_EQ(run_cli_program({"filter", input_text, "--column", "都道府県", "--keep", "--value", "東京都"}, printed), 0)
      << read_bytes(printed);
  const fs::path output = dir_.path() / sorvane::path_from_utf8("売上_한국_€_filtered.csv");
  EXPECT_EQ(read_bytes(output), "\xEF\xBB\xBF都道府県,件数\r\n東京都,1\r\n");
  EXPECT_EQ(read_bytes(printed), "2 行を読み込み、1 行を書き出しました：" + sorvane::utf8_path(output) + kLineEnd);

  // Never over the input, whatever the spelling of its name.
  EXPECT_EQ(run_cli_program({"filter", input_text, "--column", "都道府県", "--delete", "--value", "東京都", "--output",
                             sorvane::utf8_path(dir_.path() / sorvane::path_from_utf8("./売上_한국_€.csv"))},
                            printed),
            1);
  EXPECT_NE(read_bytes(printed).find("上書きできません"), std::string::npos) << read_bytes(printed);
  EXPECT_EQ(read_bytes(input).size(), 35u);
}

}  // namespace
