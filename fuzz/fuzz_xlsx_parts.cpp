// The XML parts of an .xlsx, zipped into a valid archive so that every run
// reaches the XML code (a mutated whole file mostly stops at the zip
// directory). The input is up to six parts, each ended by a line
// "--part--": the workbook, its relationships, the first worksheet, the
// shared strings, the styles and the package relationships; a part the
// input does not give keeps a small valid default. Failures must be
// RuntimeFailure.

#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "table/workbook/readers.h"

namespace {

struct Part {
  const char* name;
  std::string_view fallback;
};

const std::array<Part, 6> kParts{{
    {"xl/workbook.xml",
     R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
    {"xl/worksheets/sheet1.xml",
     R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" s="1"><v>1</v></c></row></sheetData></worksheet>)"},
    {"xl/sharedStrings.xml",
     R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si></sst>)"},
    {"xl/styles.xml",
     R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
    {"_rels/.rels",
     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
}};

std::vector<std::string_view> split_parts(std::string_view input) {
  constexpr std::string_view kEnd = "\n--part--\n";
  std::vector<std::string_view> parts;
  while (parts.size() < kParts.size() && !input.empty()) {
    const std::size_t end = input.find(kEnd);
    parts.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kEnd.size());
  }
  return parts;
}

// The archive's bytes, its members stored uncompressed.
std::string zip_parts(const std::vector<std::string_view>& given) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) std::abort();
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) std::abort();
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    const std::string_view text = i < given.size() ? given[i] : kParts[i].fallback;
    zip_source_t* member = zip_source_buffer(archive, text.data(), text.size(), 0);
    const zip_int64_t index = member ? zip_file_add(archive, kParts[i].name, member, ZIP_FL_OVERWRITE) : -1;
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
      std::abort();
  }
  if (zip_close(archive) != 0) std::abort();

  std::string bytes;
  if (zip_source_open(buffer) != 0) std::abort();
  zip_source_seek(buffer, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) std::abort();
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = zip_parts(split_parts(std::string_view(reinterpret_cast<const char*>(data), size)));
  // libzip reads the FILE* through its descriptor, so a memory stream will not do.
  sorvane::File file(std::tmpfile());
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fseek(file.get(), 0, SEEK_SET) != 0)
    std::abort();
  try {
    (void)sorvane::workbook::read_xlsx(std::move(file), bytes.size());
  } catch (const sorvane::RuntimeFailure&) {
  }
  return 0;
}
