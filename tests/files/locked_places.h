#pragma once
// Runs a check where the C library's own temporary files cannot be
// written: std::tmpfile() puts its file in the root of the current drive on
// Windows (which users without administrator rights may not write) and in
// /tmp elsewhere. On Linux the check runs in a child process with a private
// mount namespace in which /tmp, and the folder `read_only`, are read-only
// bind mounts (root ignores mode bits, so only a mount locks a folder for
// it), with TMPDIR, TMP and TEMP pointing at `writable`. On Windows it runs
// only where the drive root is really locked (not as an administrator, not
// under Wine, which lets anyone write C:\ — lock Wine's drive_c with a
// read-only bind mount in a private namespace, its users folder writable),
// and `read_only` cannot be locked there.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace sorvane::test {

struct LockedRun {
  bool ran = false;
  std::string text;  // the check's failures when it ran ("" for none), else why it could not
};

// `check` gets whether `read_only` is locked, and returns its failures.
LockedRun run_with_temp_places_locked(const std::filesystem::path& writable, const std::filesystem::path& read_only,
                                      const std::function<std::string(bool read_only_locked)>& check);

}  // namespace sorvane::test
