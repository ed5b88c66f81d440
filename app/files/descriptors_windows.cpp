#include "files/descriptors.h"

#include <fcntl.h>
#include <io.h>

namespace sorvane::descriptors {

int open_null_device() { return ::_open("NUL", _O_WRONLY); }
int duplicate(int descriptor) { return ::_dup(descriptor); }
int duplicate_onto(int descriptor, int target) { return ::_dup2(descriptor, target); }
int close(int descriptor) { return ::_close(descriptor); }

}  // namespace sorvane::descriptors
