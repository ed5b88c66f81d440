#include "files/stderr_silenced.h"

#include <cstdio>
#include <mutex>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define SORVANE_DUP _dup
#define SORVANE_DUP2 _dup2
#define SORVANE_CLOSE _close
#define SORVANE_OPEN_NULL() _open("NUL", _O_WRONLY)
#else
#include <fcntl.h>
#include <unistd.h>
#define SORVANE_DUP dup
#define SORVANE_DUP2 dup2
#define SORVANE_CLOSE close
#define SORVANE_OPEN_NULL() open("/dev/null", O_WRONLY | O_CLOEXEC)
#endif

namespace sorvane {
namespace {

// Two saves at once (the window and a worker) must not restore each
// other's descriptor.
std::mutex& silence_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

StderrSilenced::StderrSilenced() {
  silence_lock().lock();
  std::fflush(stderr);
  const int null = SORVANE_OPEN_NULL();
  if (null < 0) return;  // then the library's lines show; nothing else changes
  saved_ = SORVANE_DUP(2);
  if (saved_ >= 0 && SORVANE_DUP2(null, 2) < 0) {
    SORVANE_CLOSE(saved_);
    saved_ = -1;
  }
  SORVANE_CLOSE(null);
}

StderrSilenced::~StderrSilenced() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    SORVANE_DUP2(saved_, 2);
    SORVANE_CLOSE(saved_);
  }
  silence_lock().unlock();
}

}  // namespace sorvane
