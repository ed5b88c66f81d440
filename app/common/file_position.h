#pragma once
// Positions in a C stream past 2 GB: long is 32 bits on Windows, so each
// system's 64-bit calls are in their own file. Both throw std::system_error.

#include <cstdint>
#include <cstdio>

namespace sorvane {

void seek_to(std::FILE* file, std::uint64_t offset);
std::uint64_t position_of(std::FILE* file);

}  // namespace sorvane
