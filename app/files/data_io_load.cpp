#include <string_view>

#include "common/ascii.h"
#include "common/utf8_path.h"
#include "files/data_io.h"
#include "files/loading_internal.h"

namespace sorvane {

std::string file_extension(const std::filesystem::path& path) {
  const std::string name = utf8_path(path.filename());
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  return ascii_lower(std::string_view(name).substr(dot));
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
