#include "files/stderr_silenced.h"

#include <cstdio>
#include <mutex>

#include "files/descriptors.h"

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
  const int null = descriptors::open_null_device();
  if (null < 0) return;  // then the library's lines show; nothing else changes
  saved_ = descriptors::duplicate(2);
  if (saved_ >= 0 && descriptors::duplicate_onto(null, 2) < 0) {
    descriptors::close(saved_);
    saved_ = -1;
  }
  descriptors::close(null);
}

StderrSilenced::~StderrSilenced() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    descriptors::duplicate_onto(saved_, 2);
    descriptors::close(saved_);
  }
  silence_lock().unlock();
}

}  // namespace sorvane
