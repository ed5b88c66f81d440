#pragma once
// Helpers of the saving tests: a scratch folder, whole-file reads, a look
// inside a written workbook, and small tables built by hand.

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/utf8_path.h"
#include "table/table.h"

namespace sorvane::testing_support {

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("sorvane-saving-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / path_from_utf8(name); }

  // Names of the entries of the folder, sorted: shows leftover temporary files.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(utf8_path(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One member of a zip archive; fails the test when the archive is damaged
// or the member is missing.
inline std::string zip_member(const std::filesystem::path& archive_path, const char* name) {
  int error = 0;
  zip_t* archive = zip_open(utf8_path(archive_path).c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
  if (archive == nullptr) {
    ADD_FAILURE() << archive_path << " is not a sound zip archive (libzip error " << error << ")";
    return {};
  }
  std::string content;
  zip_stat_t st;
  if (zip_stat(archive, name, 0, &st) == 0) {
    content.resize(static_cast<std::size_t>(st.size));
    zip_file_t* f = zip_fopen(archive, name, 0);
    if (f != nullptr) {
      const zip_int64_t n = zip_fread(f, content.data(), content.size());
      if (n != static_cast<zip_int64_t>(content.size())) ADD_FAILURE() << "short read of " << name;
      zip_fclose(f);
    }
  } else {
    ADD_FAILURE() << name << " missing in " << archive_path;
  }
  zip_discard(archive);
  return content;
}

// The XML element of the worksheet cell `ref` ("B2"), or "" when the sheet
// has no such cell.
inline std::string sheet_cell(const std::string& sheet_xml, const std::string& ref) {
  const std::size_t begin = sheet_xml.find("<c r=\"" + ref + "\"");
  if (begin == std::string::npos) return {};
  const std::size_t open_end = sheet_xml.find('>', begin);
  if (open_end == std::string::npos) return {};
  if (sheet_xml[open_end - 1] == '/') return sheet_xml.substr(begin, open_end + 1 - begin);
  const std::size_t close = sheet_xml.find("</c>", open_end);
  return close == std::string::npos ? std::string() : sheet_xml.substr(begin, close + 4 - begin);
}

// A table of text cells; std::nullopt marks a missing cell.
using TextRow = std::vector<std::optional<std::string>>;
inline Table text_table(std::vector<std::string> labels, std::initializer_list<TextRow> rows) {
  TableBuilder b(labels.size());
  std::vector<Value> values(labels.begin(), labels.end());
  b.set_column_labels(std::move(values));
  for (const TextRow& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c]) b.column(c).append_text(*row[c]);
      else b.column(c).append_missing();
    }
  return std::move(b).build();
}

}  // namespace sorvane::testing_support
