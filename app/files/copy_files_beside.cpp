#include "files/copy_files_beside.h"

namespace sorvane {

CopyFilesBeside::~CopyFilesBeside() {
  for (const std::filesystem::path& path : temporaries_) ops_.remove(path);
}

File CopyFilesBeside::new_temporary(std::filesystem::path& path) {
  const std::filesystem::path& beside = output_.path();
  File file = create_temporary_file(ops_, beside.has_parent_path() ? beside.parent_path() : ".", path);
  temporaries_.push_back(path);
  return file;
}

}  // namespace sorvane
