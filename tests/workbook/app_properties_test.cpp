// docProps/app.xml in a filtered copy that drops sheets: the lists name only
// what stays; a layout the rewrite does not know, or other sheets kept,
// leave the part as it was.

#include <gtest/gtest.h>
#include <zip.h>

#include <string>

#include "table/workbook/package_rewrite.h"
#include "table/workbook/workbook_reader.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

std::string member(const std::filesystem::path& path, const char* name) {
  int error = 0;
  zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY, &error);
  EXPECT_NE(archive, nullptr);
  if (!archive) return {};
  std::string out;
  if (zip_file_t* file = zip_fopen(archive, name, 0)) {
    char buffer[4096];
    for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(file);
  }
  zip_close(archive);
  return out;
}

std::string properties(const std::string& headings, const std::string& titles) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" )"
         R"(xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)" +
         headings + titles + "<Company>見本</Company></Properties>";
}

std::string headings(const std::vector<std::pair<std::string, int>>& pairs) {
  std::string xml = "<HeadingPairs><vt:vector size=\"" + std::to_string(2 * pairs.size()) + "\" baseType=\"variant\">";
  for (const auto& [name, count] : pairs)
    xml += "<vt:variant><vt:lpstr>" + name + "</vt:lpstr></vt:variant><vt:variant><vt:i4>" + std::to_string(count) +
           "</vt:i4></vt:variant>";
  return xml + "</vt:vector></HeadingPairs>";
}

std::string titles(const std::vector<std::string>& names) {
  std::string xml = "<TitlesOfParts><vt:vector size=\"" + std::to_string(names.size()) + "\" baseType=\"lpstr\">";
  for (const std::string& name : names) xml += "<vt:lpstr>" + name + "</vt:lpstr>";
  return xml + "</vt:vector></TitlesOfParts>";
}

TEST(AppProperties, ListsNameOnlyWhatStays) {
  const std::string sheet = test::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>支店</t></is></c></row>)"
                                            R"(<row r="2"><c r="A2" t="inlineStr"><is><t>東京</t></is></c></row>)");
  const std::string all_titles =
      titles({"売上", "Tom&apos;s", "集計", "'Tom''s'!Print_Area", "売上!Print_Area", "集計!Print_Titles", "集計"});
  const struct {
    const char* what;
    std::string input;
    std::string expected;  // empty: unchanged
    bool keep_other_sheets;
  } cases[] = {
      {"Excel's lists", properties(headings({{"Worksheets", 3}, {"Named Ranges", 4}}), all_titles),
       properties(headings({{"Worksheets", 1}, {"Named Ranges", 2}}), titles({"売上", "売上!Print_Area", "集計"})),
       false},
      {"a heading left empty goes",
       properties(headings({{"Worksheets", 1}, {"Charts", 1}}), titles({"売上", "Tom&apos;s"})),
       properties(headings({{"Worksheets", 1}}), titles({"売上"})), false},
      {"other sheets kept", properties(headings({{"Worksheets", 3}, {"Named Ranges", 4}}), all_titles), "", true},
      {"a heading without its count",
       properties("<HeadingPairs><vt:vector size=\"1\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets"
                  "</vt:lpstr></vt:variant></vt:vector></HeadingPairs>",
                  all_titles),
       "", false},
      {"no lists", properties("", ""), "", false},
      {"not XML", "<Properties", "", false},
  };
  for (const auto& c : cases) {
    test::TempFolder dir;
    test::PackageLayout layout;
    layout.sheets = {{sheet, "", false}, {sheet, "", false}, {sheet, "", false}};
    layout.sheet_names = {"売上", "Tom&apos;s", "集計"};
    std::vector<test::ZipMember> members = layout.members();
    for (test::ZipMember& m : members) {
      if (m.name != "_rels/.rels") continue;
      const std::size_t end = m.data.rfind("</Relationships>");
      m.data.insert(end, R"(<Relationship Id="rIdApp" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                         R"(relationships/extended-properties" Target="docProps/app.xml"/>)");
    }
    members.push_back({"docProps/app.xml", c.input});
    test::write_zip(dir / "in.xlsx", members);
    const Table table = read_workbook(dir / "in.xlsx");
    {
      test::PlainCopyFiles files(dir / "out.xlsx");
      copy_filtered_workbook(dir / "in.xlsx", table, files, {c.keep_other_sheets});
    }
    EXPECT_EQ(member(dir / "out.xlsx", "docProps/app.xml"), c.expected.empty() ? c.input : c.expected) << c.what;
  }
}

}  // namespace
}  // namespace sorvane
