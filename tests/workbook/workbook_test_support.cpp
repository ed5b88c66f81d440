#include "workbook_test_support.h"

#include "common/utf8_path.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace sorvane::test {

void write_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members, int level) {
  int error = 0;
  zip_t* z = zip_open(utf8_path(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const auto& m : members) {
    zip_source_t* s = zip_source_buffer(z, m.data.data(), m.data.size(), 0);
    const zip_int64_t index = s ? zip_file_add(z, m.name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                              static_cast<zip_uint32_t>(level)) != 0) {
      if (index < 0) zip_source_free(s);
      zip_discard(z);
      throw std::runtime_error("cannot add " + m.name + " to " + path.string());
    }
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    throw std::runtime_error("zip_close failed");
  }
}

namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

std::vector<ZipMember> PackageLayout::members() const {
  std::vector<ZipMember> out;
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
  out.push_back({"[Content_Types].xml", types});
  out.push_back({"_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                 "Type=\"" +
                     std::string(kRel) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + std::string(kMain) +
                         "\" xmlns:r=\"" + kRel + "\"><workbookPr " + workbook_pr + "/><sheets>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string prefix = absolute_targets ? "/xl/" : "";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const SheetSpec& s = sheets[i];
    workbook += "<sheet name=\"" + (i < sheet_names.size() ? sheet_names[i] : "Sheet" + n) + "\" sheetId=\"" + n +
                "\"" + (s.state.empty() ? "" : " state=\"" + s.state + "\"") + " r:id=\"rIdS" + n + "\"/>";
    const std::string folder = s.chart_sheet ? "chartsheets/" : "worksheets/";
    rels += "<Relationship Id=\"rIdS" + n + "\" Type=\"" + kRel + (s.chart_sheet ? "/chartsheet" : "/worksheet") +
            "\" Target=\"" + prefix + folder + "sheet" + n + ".xml\"/>";
    out.push_back({"xl/" + folder + "sheet" + n + ".xml", s.xml});
  }
  workbook += "</sheets></workbook>";
  if (!shared_strings.empty()) {
    rels += "<Relationship Id=\"rIdSST\" Type=\"" + std::string(kRel) + "/sharedStrings\" Target=\"" + prefix +
            "sharedStrings.xml\"/>";
    out.push_back({"xl/sharedStrings.xml", shared_strings});
  }
  if (!styles.empty()) {
    rels += "<Relationship Id=\"rIdStyles\" Type=\"" + std::string(kRel) + "/styles\" Target=\"" + prefix +
            "styles.xml\"/>";
    out.push_back({"xl/styles.xml", styles});
  }
  rels += "</Relationships>";
  out.push_back({"xl/workbook.xml", workbook});
  out.push_back({"xl/_rels/workbook.xml.rels", rels});
  return out;
}

std::string worksheet(std::string_view sheet_data) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + std::string(kMain) +
         "\" xmlns:r=\"" + kRel + "\"><sheetData>" + std::string(sheet_data) + "</sheetData></worksheet>";
}

PackageLayout one_sheet(std::string_view sheet_data) {
  PackageLayout p;
  p.sheets.push_back({worksheet(sheet_data), "", false});
  return p;
}

std::string shared_strings(std::string_view items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + std::string(kMain) + "\">" + std::string(items) +
         "</sst>";
}

std::string styles(std::string_view num_fmts, const std::vector<unsigned>& xf_format_ids) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + std::string(kMain) + "\">";
  if (!num_fmts.empty()) xml += "<numFmts>" + std::string(num_fmts) + "</numFmts>";
  // cellStyleXfs come first in real files and must not be taken for cellXfs.
  xml += "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>";
  for (unsigned id : xf_format_ids) xml += "<xf numFmtId=\"" + std::to_string(id) + "\" xfId=\"0\"/>";
  xml += "</cellXfs></styleSheet>";
  return xml;
}

std::vector<CellKind> kinds(const Table& table, std::size_t row) {
  std::vector<CellKind> out;
  for (std::size_t c = 0; c < table.column_count(); ++c) out.push_back(table.cell(c, row).kind());
  return out;
}

PlainCopyFiles::~PlainCopyFiles() {
  for (const std::filesystem::path& path : temporaries_) std::filesystem::remove(path);
}

File PlainCopyFiles::new_temporary(std::filesystem::path& path) {
  path = output_path_;
  path += "." + std::to_string(temporaries_.size()) + ".sheet";
  temporaries_.push_back(path);
  return File(path, "wbx");
}

void PlainCopyFiles::write(std::FILE* file, std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    throw std::system_error(errno, std::generic_category(), "write");
}

}  // namespace sorvane::test
