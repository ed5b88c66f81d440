/*
 * Finds the dictionary folder by trying candidates in order: beside the running executable, then
 * the system's folder. The first one holding a regular sys.dic wins.
 */
#include <system_error>
#include <vector>

#include "logic/reading_dictionary.h"

namespace sorvane {

std::optional<std::filesystem::path> reading_dictionary_folder() {
  std::error_code ec;
  std::vector<std::filesystem::path> candidates;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, only the system folder is tried.
  if (!ec) candidates.push_back(self.parent_path() / "dic" / "ipadic");
  candidates.emplace_back("/var/lib/mecab/dic/ipadic-utf8");  // Debian's mecab-ipadic-utf8
  for (const auto& folder : candidates)
    if (std::filesystem::is_regular_file(folder / "sys.dic", ec)) return folder;
  return std::nullopt;
}

}  // namespace sorvane
