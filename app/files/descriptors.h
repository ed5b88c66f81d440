#pragma once
// The C runtime's file-descriptor calls that StderrSilenced needs, each
// system's in its own file (descriptors_*.cpp). Each returns what the call
// returns: a descriptor, 0, or -1 on failure.

namespace sorvane::descriptors {

// The null device, opened for writing.
int open_null_device();
int duplicate(int descriptor);
// Makes `target` a copy of `descriptor` (dup2).
int duplicate_onto(int descriptor, int target);
int close(int descriptor);

}  // namespace sorvane::descriptors
