#include "files/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace sorvane::descriptors {

int open_null_device() { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }
int duplicate(int descriptor) { return ::dup(descriptor); }
int duplicate_onto(int descriptor, int target) { return ::dup2(descriptor, target); }
int close(int descriptor) { return ::close(descriptor); }

}  // namespace sorvane::descriptors
