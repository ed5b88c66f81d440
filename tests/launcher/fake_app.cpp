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

int main(int argc, char* argv[]) {
  const fs::path own_dir = fs::absolute(argv[0]).parent_path();
  // argc, own path, working directory, then each argument on its own line.
  std::string started = std::to_string(argc) + "\n" + argv[0] + "\n" + fs::current_path().string() + "\n";
  for (int i = 1; i < argc; ++i) started += std::string(argv[i]) + "\n";
  write_file(own_dir / "started.txt", started);
  for (int i = 0; i < 600 && !fs::exists(own_dir / "release"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  write_file(own_dir / "finished.txt", "");
  return 0;
}
