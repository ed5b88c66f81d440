// The parts a filtered copy rewrites, each from hand-written XML in to the
// XML expected out, for one filter: a header row and six data rows (sheet
// rows 1 to 7), of which rows 3 and 4 are removed, so rows 5 to 7 become 3
// to 5. Each table holds a part's cases: what goes with the removed rows,
// what shrinks, what moves up, what stays.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file.h"
#include "table/workbook/part_rewrites.h"
#include "table/workbook/sheet_rewrite.h"
#include "workbook_test_support.h"

namespace sorvane::workbook {
namespace {

const RowMap kRows(0, 6, {0, 3, 4, 5});  // labels 1 and 2: sheet rows 3 and 4
const FormulaSheets kInSheet{&kRows, "Sheet1", true, {}};
const FormulaSheets kElsewhere{&kRows, "Sheet1", false, {}};

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A one-member archive of `xml` named `part`, rewritten by `rewrite`.
template <typename Rewrite>
std::string rewritten(const std::string& part, const std::string& xml, Rewrite rewrite) {
  test::TempFolder dir;
  const std::filesystem::path path = dir / "parts.zip";
  test::write_zip(path, {{part, xml}});
  ZipArchive archive(File(path, "rb"), std::filesystem::file_size(path));
  return rewrite(archive, part);
}

// What follows the rows of a rewritten worksheet whose sheetData is the
// seven rows and whose further content is `after_rows`.
std::string sheet_after_rows(const std::string& after_rows) {
  std::string rows;
  for (int r = 1; r <= 7; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) +
            "</v></c></row>";
  const std::string xml =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheetData>" +
      rows + "</sheetData>" + after_rows + "</worksheet>";
  const std::string out = rewritten("xl/worksheets/sheet1.xml", xml, [](ZipArchive& archive, const std::string& part) {
    std::string text;
    rewrite_sheet(archive, part, {&kRows, &kInSheet, true, nullptr}, [&](std::string_view bytes) { text += bytes; });
    return text;
  });
  const std::string end = "</sheetData>";
  const std::size_t at = out.find(end);
  const std::size_t close = out.rfind("</worksheet>");
  if (at == std::string::npos || close == std::string::npos) return "unexpected: " + out;
  return out.substr(at + end.size(), close - at - end.size());
}

struct Case {
  const char* what;
  std::string in;
  std::string out;
};

TEST(PartRewrites, TheSheetKeepsItsRowsInOrder) {
  const std::string out = rewritten(
      "xl/worksheets/sheet1.xml",
      "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
      "<row r=\"6\" ht=\"20\" customHeight=\"1\"><c r=\"A6\" s=\"2\"><v>6</v></c></row></sheetData></worksheet>",
      [](ZipArchive& archive, const std::string& part) {
        std::string text;
        rewrite_sheet(archive, part, {&kRows, &kInSheet, true, nullptr}, [&](std::string_view b) { text += b; });
        return text;
      });
  EXPECT_NE(out.find("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                     "<row r=\"4\" ht=\"20\" customHeight=\"1\"><c r=\"A4\" s=\"2\"><v>6</v></c></row></sheetData>"),
            std::string::npos)
      << out;
}

TEST(PartRewrites, SheetRangesGoShrinkOrMove) {
  const Case cases[] = {
      {"merged cells",
       "<mergeCells count=\"3\"><mergeCell ref=\"A3:B4\"/><mergeCell ref=\"A2:B5\"/><mergeCell ref=\"C5:D6\"/>"
       "</mergeCells>",
       "<mergeCells count=\"2\"><mergeCell ref=\"A2:B3\"/><mergeCell ref=\"C3:D4\"/></mergeCells>"},
      {"conditional format",
       "<conditionalFormatting sqref=\"B2:B7 D3\"><cfRule type=\"expression\" priority=\"1\">"
       "<formula>$B2&gt;$B$7</formula></cfRule></conditionalFormatting>",
       "<conditionalFormatting sqref=\"B2:B5\"><cfRule type=\"expression\" priority=\"1\">"
       "<formula>$B2&gt;$B$5</formula></cfRule></conditionalFormatting>"},
      {"conditional format wholly on removed rows",
       "<conditionalFormatting sqref=\"C3:C4\"><cfRule type=\"top10\" priority=\"1\" rank=\"1\"/>"
       "</conditionalFormatting>",
       ""},
      {"data validation",
       "<dataValidations count=\"2\"><dataValidation type=\"list\" sqref=\"A2:A7\"><formula1>$E$6:$E$7</formula1>"
       "</dataValidation><dataValidation type=\"whole\" sqref=\"B4\"><formula1>1</formula1></dataValidation>"
       "</dataValidations>",
       "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"A2:A5\"><formula1>$E$4:$E$5</formula1>"
       "</dataValidation></dataValidations>"},
      // A link's place in the workbook is text to Excel too: it stays.
      {"hyperlinks",
       "<hyperlinks><hyperlink ref=\"A3\" r:id=\"rId1\"/><hyperlink ref=\"A6\" location=\"Sheet1!A7\" "
       "display=\"x\"/></hyperlinks>",
       "<hyperlinks><hyperlink ref=\"A4\" location=\"Sheet1!A7\" display=\"x\"/></hyperlinks>"},
      {"autofilter", "<autoFilter ref=\"A1:B7\"/>", "<autoFilter ref=\"A1:B5\"/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet_after_rows(c.in), c.out) << c.what;
}

TEST(PartRewrites, DefinedNamesAndPrintAreasMove) {
  const std::string in =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>"
      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$B$7</definedName>"
      "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Sheet1!$1:$1</definedName>"
      "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">Sheet1!$A$1:$B$7</definedName>"
      "<definedName name=\"gone\">Sheet1!$A$3</definedName>"
      "<definedName name=\"below\">Sheet1!$A$6:$A$7</definedName>"
      "<definedName name=\"sum\">SUM(Sheet1!$B$2:$B$4)</definedName>"
      "</definedNames><calcPr calcId=\"191029\"/></workbook>";
  const std::string out = rewritten("xl/workbook.xml", in, [](ZipArchive& archive, const std::string& part) {
    return rewrite_workbook_part(archive, part, {true, "rId1", 0, &kElsewhere});
  });
  const std::size_t from = out.find("<definedNames>");
  ASSERT_NE(from, std::string::npos) << out;
  EXPECT_EQ(out.substr(from),
            "<definedNames>"
            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$B$5</definedName>"
            "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Sheet1!$1:$1</definedName>"
            "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">Sheet1!$A$1:$B$5</definedName>"
            "<definedName name=\"gone\">#REF!</definedName>"
            "<definedName name=\"below\">Sheet1!$A$4:$A$5</definedName>"
            "<definedName name=\"sum\">SUM(Sheet1!$B$2:$B$2)</definedName>"
            "</definedNames><calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>");
}

TEST(PartRewrites, TablesAndTheirAutoFilterShrink) {
  const Case cases[] = {
      {"table",
       "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"T\" "
       "displayName=\"T\" ref=\"A1:B7\"><autoFilter ref=\"A1:B7\"/><tableColumns count=\"2\">"
       "<tableColumn id=\"1\" name=\"a\"/><tableColumn id=\"2\" name=\"b\"><calculatedColumnFormula>$A$7*2"
       "</calculatedColumnFormula></tableColumn></tableColumns></table>",
       "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"T\" "
       "displayName=\"T\" ref=\"A1:B5\"><autoFilter ref=\"A1:B5\"/><tableColumns count=\"2\">"
       "<tableColumn id=\"1\" name=\"a\"/><tableColumn id=\"2\" name=\"b\"><calculatedColumnFormula>$A$5*2"
       "</calculatedColumnFormula></tableColumn></tableColumns></table>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rewritten("xl/tables/table1.xml", c.in,
                        [](ZipArchive& archive, const std::string& part) {
                          return rewrite_table_part(archive, part, kRows, kInSheet);
                        }),
              kDeclaration + c.out)
        << c.what;
}

TEST(PartRewrites, CommentsAndTheirNoteShapesGoOrMove) {
  const std::string comments =
      "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>a</author>"
      "</authors><commentList><comment ref=\"B3\" authorId=\"0\"><text><t>gone</t></text></comment>"
      "<comment ref=\"B6\" authorId=\"0\"><text><t>moves</t></text></comment></commentList></comments>";
  EXPECT_EQ(
      rewritten("xl/comments1.xml", comments,
                [](ZipArchive& archive, const std::string& part) { return rewrite_comments(archive, part, kRows); }),
      std::string(kDeclaration) +
          "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>a"
          "</author></authors><commentList><comment ref=\"B4\" authorId=\"0\"><text><t>moves</t></text>"
          "</comment></commentList></comments>");

  // Rows and anchors of note shapes count from 0: sheet row 3 is 2.
  const std::string shape =
      "<v:shape type=\"#_x0000_t202\"><x:ClientData ObjectType=\"Note\">"
      "<x:Anchor>2, 15, ROW, 10, 4, 15, END, 4</x:Anchor><x:Row>ROW</x:Row><x:Column>1</x:Column>"
      "</x:ClientData></v:shape>";
  const auto note = [&](int row, int end) {
    std::string s = shape;
    s.replace(s.find("ROW"), 3, std::to_string(row));
    s.replace(s.find("END"), 3, std::to_string(end));
    s.replace(s.find("ROW"), 3, std::to_string(row));
    return s;
  };
  const std::string head =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">";
  EXPECT_EQ(
      rewritten("xl/drawings/vmlDrawing1.vml", head + note(2, 6) + note(5, 9) + "</xml>",
                [](ZipArchive& archive, const std::string& part) { return rewrite_vml_drawing(archive, part, kRows); }),
      kDeclaration + head + note(3, 7) + "</xml>");
}

// A drawing's anchor as the part writes it: from and to cells, 0-based rows.
std::string anchor(int from_row, int to_row, const char* name) {
  return "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
         std::to_string(from_row) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col>"
         "<xdr:colOff>0</xdr:colOff><xdr:row>" +
         std::to_string(to_row) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"1\" name=\"" + name +
         "\"/></xdr:nvSpPr></xdr:sp><xdr:clientData/></xdr:twoCellAnchor>";
}

TEST(PartRewrites, DrawingAnchorsAndChartRangesFollowTheRows) {
  const std::string head =
      "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\">";
  EXPECT_EQ(
      rewritten("xl/drawings/drawing1.xml",
                head + anchor(0, 1, "above") + anchor(2, 3, "inside") + anchor(5, 6, "below") + anchor(1, 5, "across") +
                    "</xdr:wsDr>",
                [](ZipArchive& archive, const std::string& part) { return rewrite_drawing(archive, part, kRows); }),
      kDeclaration + head + anchor(0, 1, "above") + anchor(3, 4, "below") + anchor(1, 3, "across") + "</xdr:wsDr>");

  const std::string chart =
      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea>"
      "<c:barChart><c:ser><c:tx><c:strRef><c:f>Sheet1!$B$1</c:f></c:strRef></c:tx><c:cat><c:strRef>"
      "<c:f>Sheet1!$A$2:$A$7</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>Sheet1!$B$2:$B$7</c:f></c:numRef>"
      "</c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>";
  std::string expected = chart;
  for (const char* from : {"$A$2:$A$7", "$B$2:$B$7"}) {
    std::string to = from;
    to.back() = '5';
    expected.replace(expected.find(from), to.size(), to);
  }
  EXPECT_EQ(
      rewritten("xl/charts/chart1.xml", chart,
                [](ZipArchive& archive, const std::string& part) { return rewrite_chart(archive, part, kElsewhere); }),
      kDeclaration + expected);
}

}  // namespace
}  // namespace sorvane::workbook
