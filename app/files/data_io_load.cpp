#include <algorithm>

#include "files/data_io.h"
#include "files/loading_internal.h"

namespace sorvane {

std::string file_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  std::string ext = name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return ext;
}

LoadResult load_table_file(const std::filesystem::path& path, const LoadOptions& options, JobProgress* progress) {
  const std::string ext = file_extension(path);
  if (ext == ".xls" || ext == ".xlsx" || ext == ".xlsm") {
    LoadResult loaded{load_workbook(path, progress), "excel", {}, {}, {}};
    if (!loaded.table.sheet_name().empty()) loaded.sheet_name = loaded.table.sheet_name();
    return loaded;
  }
  return load_text_table(path, options, progress);
}

std::pair<Table, FileKind> load_dataframe(const std::filesystem::path& path, JobProgress* progress) {
  LoadResult r = load_table_file(path, {}, progress);
  return {std::move(r.table), std::move(r.file_type)};
}

}  // namespace sorvane
