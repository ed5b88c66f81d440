// Stands in for SorvaneApp in the launcher tests. Beside its own executable
// it writes what it was started with, then waits for the test to release
// it, so that the test can tell the launcher did not wait for it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Written under another name first, so a reader never sees half a file.
void write_file(const fs::path& path, const std::string& text) {
  const fs::path partial = path.string() + ".partial";
  std::ofstream(partial, std::ios::binary) << text;
  fs::rename(partial, path);
}

}  // namespace

#ifdef _WIN32
// Wide arguments, so that names outside the ANSI code page arrive whole.
int wmain(int argc, wchar_t* argv[]) {
  const auto text = [](const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
  };
#else
int main(int argc, char* argv[]) {
  const auto text = [](const fs::path& path) { return path.string(); };
#endif
  const fs::path own_dir = fs::absolute(argv[0]).parent_path();
  // argc, own path, working directory, then each argument on its own line,
  // in UTF-8 on Windows.
  std::string started = std::to_string(argc) + "\n" + text(argv[0]) + "\n" + text(fs::current_path()) + "\n";
  for (int i = 1; i < argc; ++i) started += text(argv[i]) + "\n";
  write_file(own_dir / "started.txt", started);
  for (int i = 0; i < 600 && !fs::exists(own_dir / "release"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  write_file(own_dir / "finished.txt", "");
  return 0;
}
