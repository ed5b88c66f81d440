#include "common/file.h"

namespace sorvane {

std::FILE* File::open(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace sorvane
