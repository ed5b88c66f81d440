#pragma once
// Helpers of the saving tests: a look inside a written workbook, and small
// tables built by hand.

#include <zip.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/utf8_path.h"
#include "table/table.h"

namespace sorvane::test {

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

}  // namespace sorvane::test
