#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/locked_places.h"

namespace sorvane::test {
namespace {

// Makes `path` a read-only bind mount of itself.
bool lock(const char* path, std::string& why) {
  if (mount(path, path, nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    why = std::string("cannot lock ") + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Makes `path` writable again inside a read-only mount: a bind mount of its
// own, remounted without MS_RDONLY (the test may run from a folder under /tmp).
bool unlock(const char* path, std::string& why) {
  if (mount(path, path, nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND, nullptr) != 0) {
    why = std::string("cannot unlock ") + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// In the child: the namespace, the locks, then the check. "skip:" starts a
// reason it could not run.
std::string locked_child(const std::filesystem::path& writable, const std::filesystem::path& read_only,
                         const std::function<std::string(bool)>& check) {
  std::string why;
  if (unshare(CLONE_NEWNS) != 0) return std::string("skip:no private mount namespace: ") + std::strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("skip:mounts cannot be made private: ") + std::strerror(errno);
  if (!lock("/tmp", why) || !unlock(writable.c_str(), why) || !lock(read_only.c_str(), why)) return "skip:" + why;
  // Proof that the lock holds (root ignores modes, not read-only mounts).
  const int probe = open("/tmp", O_TMPFILE | O_WRONLY, 0600);
  if (probe >= 0) {
    close(probe);
    return "skip:/tmp is still writable";
  }
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) setenv(name, writable.c_str(), 1);
  return check(true);
}

}  // namespace

LockedRun run_with_temp_places_locked(const std::filesystem::path& writable, const std::filesystem::path& read_only,
                                      const std::function<std::string(bool)>& check) {
  int channel[2];
  if (pipe(channel) != 0) return {false, std::string("no pipe: ") + std::strerror(errno)};
  const pid_t child = fork();
  if (child < 0) return {false, std::string("no child process: ") + std::strerror(errno)};
  if (child == 0) {
    close(channel[0]);
    std::string result;
    try {
      result = locked_child(writable, read_only, check);
    } catch (const std::exception& e) {
      result = std::string("the check threw: ") + e.what();
    }
    const ssize_t written = write(channel[1], result.data(), result.size());
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {true, "the child process ended abnormally\n" + result};
  if (result.starts_with("skip:")) return {false, result.substr(5)};
  return {true, result};
}

}  // namespace sorvane::test
