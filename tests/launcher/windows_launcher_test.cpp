// The Windows launcher, run under Windows (or Wine): the quoting of the
// command line it builds, the box when app\SorvaneApp.exe is missing, and
// the start of the application in its own folder with names outside the
// ANSI code page.
#include "launcher_windows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_folder.h"

namespace sorvane::launcher {
namespace {

namespace fs = std::filesystem;

fs::path from_utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// What CommandLineToArgvW reads back from a quoted argument.
std::wstring read_back(const std::wstring& quoted) {
  int count = 0;
  const std::wstring line = L"program.exe " + quoted;
  wchar_t** words = CommandLineToArgvW(line.c_str(), &count);
  std::wstring result = count == 2 ? words[1] : L"<" + std::to_wstring(count) + L" words>";
  LocalFree(words);
  return result;
}

TEST(WindowsLauncher, QuotedArgumentsReadBackUnchanged) {
  for (const std::wstring argument : {L"plain.csv", L"C:\\売上 2024\\データ.csv", L"", L"a\"b", L"ends in backslash\\",
                                      L"C:\\a b\\\\", L"tab\there", L"\\\\server\\share\\x y.csv", L"𠮷野家.xlsx"}) {
    EXPECT_EQ(read_back(quote_argument(argument)), argument);
  }
  EXPECT_EQ(quote_argument(L"plain.csv"), L"plain.csv");
}

struct Box {
  std::wstring title;
  std::wstring message;
};

class WindowsLauncherStart : public ::testing::Test {
 protected:
  std::wstring base() const { return folder_.path().wstring(); }
  fs::path app_dir() const { return folder_.path() / L"app"; }

  void install_fake_app() {
    fs::create_directories(app_dir());
    fs::copy_file(from_utf8(FAKE_APP_PATH), app_dir() / L"SorvaneApp.exe");
  }

  WideErrorBox recorder() {
    return [this](const std::wstring& title, const std::wstring& message) { boxes_.push_back({title, message}); };
  }

  static bool wait_for(const fs::path& path) {
    for (int i = 0; i < 300 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return fs::exists(path);
  }

  // The fake application waits for this file, so it can be removed after.
  void release_app() {
    std::ofstream(app_dir() / L"release").put('\n');
    EXPECT_TRUE(wait_for(app_dir() / L"finished.txt"));
  }

  test::TempFolder folder_;
  std::vector<Box> boxes_;
};

TEST_F(WindowsLauncherStart, MissingApplicationNamesTheLayoutWithBackslashes) {
  EXPECT_EQ(launch_windows(base(), recorder()), 1);
  fs::create_directories(app_dir());
  EXPECT_EQ(launch_windows(base(), recorder()), 1);
  ASSERT_EQ(boxes_.size(), 2u);
  for (const Box& box : boxes_) {
    EXPECT_EQ(box.title, L"起動エラー");
    EXPECT_EQ(box.message,
              L"アプリ本体が見つかりません。\n\n次の構成になっているか確認してください：\n"
              L"Sorvane_v1.0\\app\\SorvaneApp.exe");
  }
}

TEST_F(WindowsLauncherStart, StartsTheApplicationInItsFolderWithAbsoluteArguments) {
  install_fake_app();
  const fs::path data = folder_.path() / L"売上 2024 𠮷.csv";
  const std::wstring relative = L"相対.csv";
  ASSERT_EQ(launch_windows(base(), recorder(), {data.wstring(), relative}), 0);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_TRUE(wait_for(app_dir() / L"started.txt"));
  EXPECT_FALSE(fs::exists(app_dir() / L"finished.txt")) << "the launcher must not wait";

  std::ifstream in(app_dir() / L"started.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "3");
  EXPECT_TRUE(fs::equivalent(from_utf8(lines[2]), app_dir())) << lines[2];
  EXPECT_EQ(from_utf8(lines[3]), data);
  EXPECT_EQ(from_utf8(lines[4]), fs::current_path() / relative);
  release_app();
}

}  // namespace
}  // namespace sorvane::launcher
