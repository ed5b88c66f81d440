// .xlsx packages from hand-written XML: the forms other producers use that
// libxlsxwriter does not write.

#include <gtest/gtest.h>

#include "table/number_format/column_texts.h"
#include "table/workbook/shared_strings.h"
#include "table/workbook/workbook_parts.h"
#include "table/workbook/workbook_reader.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

using test::Cells;
using test::cells_of;
using test::kinds;
using test::Labels;
using test::labels_of;
using test::NA;

Table read_package_members(const std::vector<test::ZipMember>& members) {
  test::TempFolder dir;
  const auto path = dir / "book.xlsx";
  test::write_zip(path, members);
  return read_workbook(path);
}

Table read_package(const test::PackageLayout& package) { return read_package_members(package.members()); }

TEST(XlsxHandmade, SharedStringsJoinRunsAndLeaveOutPhoneticRuns) {
  test::PackageLayout p =
      test::one_sheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                      R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>)"
                      R"(<row r="3"><c r="A3" t="s"><v>4</v></c><c r="B3" t="s"><v>2</v></c></row>)");
  p.shared_strings =
      test::shared_strings(R"(<si><t>地名</t></si>)"
                           R"(<si><r><rPr><b/></rPr><t>太字</t></r><r><t xml:space="preserve"> と普通</t></r></si>)"
                           R"(<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>)"
                           R"(<si><t>一行目_x000D_
二行目 _x005F_x000D_ のまま</t></si>)"
                           R"(<si><t></t></si>)");
  const Table t = read_package(p);
  EXPECT_EQ(labels_of(t), (Labels{"地名", "太字 と普通"}));
  EXPECT_EQ(cells_of(t), (Cells{{"東京", "一行目\r\n二行目 _x000D_ のまま"}, {NA, "東京"}}));
}

TEST(XlsxHandmade, PhoneticRunsGiveTheTextsTheirReadings) {
  // Each run's kana stands for its span (sb to eb, in UTF-16 units) of the
  // text; text outside the runs stays; broken runs are left out.
  const struct {
    const char* item;
    const char* text;
    const char* reading;  // null: the text has none
  } cases[] = {
      {R"(<t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/>)", "東京", "トウキョウ"},
      {R"(<t>山田 花子</t><rPh sb="3" eb="5"><t>ハナコ</t></rPh><rPh sb="0" eb="2"><t>ヤマダ</t></rPh>)", "山田 花子",
       "ヤマダ ハナコ"},
      {R"(<t>東京タワー</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh>)", "東京タワー", "トウキョウタワー"},
      {R"(<r><t>😀</t></r><r><t>東海林</t></r><rPh sb="2" eb="5"><t>ショウジ</t></rPh>)", "😀東海林", "😀ショウジ"},
      {R"(<t>角田</t><rPh sb="0" eb="2"><t>ツノダ</t></rPh><rPh sb="1" eb="9"><t>ダ</t></rPh>)", "角田", "ツノダ"},
      {R"(<t>a_x000D_b漢</t><rPh sb="3" eb="4"><t>カン_x0041_</t></rPh>)", "a\rb漢", "a\rbカンA"},
      {R"(<t>かな</t><phoneticPr fontId="1"/>)", "かな", nullptr},
      {R"(<t>空</t><rPh sb="0" eb="1"><t></t></rPh>)", "空", nullptr},
  };
  for (const auto& c : cases) {
    test::PackageLayout p = test::one_sheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                                            R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)");
    p.shared_strings = test::shared_strings(std::string(R"(<si><t>h</t></si><si>)") + c.item + "</si>");
    const Table t = read_package(p);
    ASSERT_EQ(cells_of(t), (Cells{{c.text}})) << c.item;
    const std::string* reading = t.text_readings().find(c.text);
    if (!c.reading) {
      EXPECT_EQ(reading, nullptr) << c.item;
      continue;
    }
    ASSERT_NE(reading, nullptr) << c.item;
    EXPECT_EQ(*reading, c.reading) << c.item;
  }
}

TEST(XlsxHandmade, EscapesDecodeToEveryUtf8LengthAndLoneSurrogatesStay) {
  const struct {
    std::string text, decoded;
  } cases[] = {
      {"_x0041_", "A"},
      {"_x00e9_", "é"},
      {"_x3042_", "あ"},
      {"_xD83D__xDE00_", "😀"},
      {"a_xD83D_b", "a_xD83D_b"},
      {"_xDE00__xD83D_", "_xDE00__xD83D_"},
      {"_xD83D__x0041_", "_xD83D_A"},
      {"_x004_ _x00G1_ _x0041", "_x004_ _x00G1_ _x0041"},
  };
  for (const auto& c : cases) {
    std::string text = "_x0041_|" + c.text;
    workbook::decode_escapes(text, 8);  // the prefix before `from` stays as it is
    EXPECT_EQ(text, "_x0041_|" + c.decoded) << c.text;
  }
}

TEST(XlsxHandmade, InlineStringsAndCellsWithoutReferences) {
  // Rows and cells without "r" follow the one before; a reference skips ahead.
  const Table t = read_package(test::one_sheet(
      R"(<row><c t="inlineStr"><is><t>a</t></is></c><c t="inlineStr"><is><r><t>b</t></r><r><t>c</t></r></is></c></row>)"
      R"(<row><c><v>1</v></c><c r="C2"><v>3</v></c><c><v>4</v></c></row>)"
      R"(<row r="4"><c t="inlineStr"><is><t>漢字</t><rPh sb="0" eb="2"><t>カンジ</t></rPh></is></c></row>)"
      R"(<row><c t="inlineStr"><is><t/></is></c><c><v>5</v></c></row>)"));
  EXPECT_EQ(labels_of(t), (Labels{"a", "bc", "", ""}));
  EXPECT_EQ(cells_of(t), (Cells{{"1", NA, "3", "4"}, {NA, NA, NA, NA}, {"漢字", NA, NA, NA}, {NA, "5", NA, NA}}));
}

TEST(XlsxHandmade, ValueTypesOfCells) {
  const Table t = read_package(test::one_sheet(
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>n</t></is></c><c r="B1" t="inlineStr"><is><t>b</t></is></c>)"
      R"(<c r="C1" t="inlineStr"><is><t>e</t></is></c><c r="D1" t="inlineStr"><is><t>str</t></is></c>)"
      R"(<c r="E1" t="inlineStr"><is><t>d</t></is></c><c r="F1" t="inlineStr"><is><t>f</t></is></c></row>)"
      R"(<row r="2"><c r="A2" t="n"><v>-1.5e3</v></c><c r="B2" t="b"><v>1</v></c><c r="C2" t="e"><v>#DIV/0!</v></c>)"
      R"(<c r="D2" t="str"><f>A2&amp;"x"</f><v>-1500x</v></c><c r="E2" t="d"><v>2024-03-05T13:45:00Z</v></c>)"
      R"(<c r="F2"><f>SUM(A1:A9)</f></c></row>)"
      R"(<row r="3"><c r="A3"><v>12345678901234567</v></c><c r="B3" t="b"><v>0</v></c><c r="C3" t="e"><v>#N/A</v></c>)"
      R"(<c r="E3" t="d"><v>1999-12-31</v></c><c r="F3" s="0"><f>1+1</f><v>2</v></c></row>)"));
  EXPECT_EQ(cells_of(t), (Cells{{"-1500", "TRUE", "#DIV/0!", "-1500x", "2024-03-05 13:45:00", NA},
                                {"1.2345678901234568e+16", "FALSE", "#N/A", NA, "1999-12-31", "2"}}));
  EXPECT_EQ(kinds(t, 1), (std::vector<CellKind>{CellKind::Floating, CellKind::Boolean, CellKind::Text,
                                                CellKind::Missing, CellKind::Date, CellKind::Floating}));
}

TEST(XlsxHandmade, EmptyValuesOfEveryTypeAreEmptyCells) {
  // Some libraries write an empty value element (<v/>) for an empty cell:
  // the structure is sound, so the cell is empty, never a refusal.
  const Table t = read_package(test::one_sheet(
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="B1" t="inlineStr"><is><t>b</t></is></c></row>)"
      R"(<row r="2"><c r="A2" t="s"><v/></c><c r="B2" t="s"><v> </v></c><c r="C2" t="s"/><c r="D2"><v>1</v></c></row>)"
      R"(<row r="3"><c r="A3" t="n"><v/></c><c r="B3" t="b"><v/></c><c r="C3" t="e"><v/></c><c r="D3" t="d"><v/></c></row>)"
      R"(<row r="4"><c r="A4" t="str"><f>""</f><v/></c><c r="B4" t="inlineStr"><is/></c><c r="D4"><v>2</v></c></row>)"));
  using test::NA;
  EXPECT_EQ(test::cells_of(t), (test::Cells{{NA, NA, NA, "1"}, {NA, NA, NA, NA}, {NA, NA, NA, "2"}}));
}

TEST(XlsxHandmade, DatesByCellStyleInBothDateSystems) {
  // Styles: 0 general, 1 built-in date 14, 2 custom date-time 164, 3 built-in
  // time 20, 4 custom number 165 that reuses a date-like id's neighbour.
  const std::string data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>d</t></is></c></row>)"
                           R"(<row r="2"><c r="A2" s="1"><v>43830</v></c></row>)"
                           R"(<row r="3"><c r="A3" s="2"><v>43830.75</v></c></row>)"
                           R"(<row r="4"><c r="A4" s="3"><v>0.25</v></c></row>)"
                           R"(<row r="5"><c r="A5" s="4"><v>43830</v></c></row>)"
                           R"(<row r="6"><c r="A6" s="0"><v>43830</v></c></row>)"
                           R"(<row r="7"><c r="A7" s="99"><v>43830</v></c></row>)";
  test::PackageLayout p = test::one_sheet(data);
  p.styles = test::styles(R"(<numFmt numFmtId="164" formatCode="yyyy/mm/dd\ hh:mm"/>)"
                          R"(<numFmt numFmtId="165" formatCode="#,##0"/>)",
                          {0, 14, 164, 20, 165});
  EXPECT_EQ(cells_of(read_package(p)),
            (Cells{{"2019-12-31"}, {"2019-12-31 18:00:00"}, {"06:00:00"}, {"43830"}, {"43830"}, {"43830"}}));
  p.workbook_pr = R"(date1904="1")";
  EXPECT_EQ(cells_of(read_package(p)),
            (Cells{{"2024-01-01"}, {"2024-01-01 18:00:00"}, {"06:00:00"}, {"43830"}, {"43830"}, {"43830"}}));
  p.workbook_pr = R"(date1904="true")";
  EXPECT_EQ(cells_of(read_package(p))[0][0], "2024-01-01");
}

TEST(XlsxHandmade, IsoDateCellsTakeTheirKindFromTheNumberFormat) {
  // Styles: 0 General, 1 date 14, 2 date-time 22, 3 time 21, 4 elapsed time 46.
  const struct {
    const char* iso;
    int style;
    const char* text;
    CellKind kind;
  } cases[] = {
      {"2020-01-01T00:00:00.000Z", 0, "2020-01-01", CellKind::Date},  // General has no time part
      {"2020-01-01T00:00:00Z", 1, "2020-01-01", CellKind::Date},
      {"2020-01-01", 1, "2020-01-01", CellKind::Date},
      {"2020-01-01T06:30:00", 1, "2020-01-01 06:30:00", CellKind::DateTime},  // a time is never dropped
      {"2020-01-01T06:30:00", 0, "2020-01-01 06:30:00", CellKind::DateTime},
      {"2020-01-01", 2, "2020-01-01 00:00:00", CellKind::DateTime},
      {"1899-12-30T12:30:00", 3, "12:30:00", CellKind::TimeOfDay},
      {"12:30:00", 3, "12:30:00", CellKind::TimeOfDay},
      {"12:30:00", 0, "12:30:00", CellKind::TimeOfDay},
      {"2024-01-05T10:00:00", 3, "2024-01-05 10:00:00", CellKind::DateTime},
      {"1899-12-31T03:30:00", 4, "27:30:00", CellKind::Duration},
      {"1850-07-01", 1, "1850-07-01", CellKind::Date},  // before Excel's calendar, still a date
      {"1850-07-01T01:00:00", 3, "1850-07-01 01:00:00", CellKind::DateTime},
  };
  std::string data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>d</t></is></c></row>)";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string r = std::to_string(i + 2);
    data += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"d\" s=\"" + std::to_string(cases[i].style) + "\"><v>" +
            cases[i].iso + "</v></c></row>";
  }
  test::PackageLayout p = test::one_sheet(data);
  p.styles = test::styles("", {0, 14, 22, 21, 46});
  const Table t = read_package(p);
  ASSERT_EQ(t.row_count(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(text_form(t.cell(0, i)), cases[i].text) << cases[i].iso << " s=" << cases[i].style;
    EXPECT_EQ(t.cell(0, i).kind(), cases[i].kind) << cases[i].iso << " s=" << cases[i].style;
  }

  test::PackageLayout in1904 =
      test::one_sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>d</t></is></c></row>)"
                      R"(<row r="2"><c r="A2" t="d" s="3"><v>1904-01-01T06:00:00</v></c></row>)");
  in1904.styles = test::styles("", {0, 14, 22, 21, 46});
  in1904.workbook_pr = R"(date1904="1")";
  EXPECT_EQ(cells_of(read_package(in1904)), (Cells{{"06:00:00"}}));
}

TEST(XlsxHandmade, CellsOfSeveralFormatsKeepEachCellsFormat) {
  // Styles: 0 General, 1 #,##0, 2 #,##0.00, 3 yyyy/mm/dd, 4 @. Column A:
  // a date, then numbers in two formats; B: numbers in one format and texts
  // in another, which needs nothing per cell.
  test::PackageLayout p = test::one_sheet(
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="B1" t="inlineStr"><is><t>b</t></is></c></row>)"
      R"(<row r="2"><c r="A2" s="3"><v>45296</v></c><c r="B2" s="1"><v>1</v></c></row>)"
      R"(<row r="3"><c r="A3" s="1"><v>2</v></c><c r="B3" s="4" t="inlineStr"><is><t>x</t></is></c></row>)"
      R"(<row r="4"><c r="A4" t="b"><v>1</v></c></row>)"
      R"(<row r="5"><c r="A5" s="2"><v>1.5</v></c><c r="B5" s="1"><v>2</v></c></row>)"
      R"(<row r="6"><c r="A6" s="1"><v>2</v></c></row>)"
      R"(<row r="8"><c r="A8" s="2"><v>0.4</v></c></row>)");
  p.styles = test::styles(R"(<numFmt numFmtId="164" formatCode="yyyy/mm/dd"/>)", {0, 3, 4, 164, 49});
  const Table t = read_package(p);
  const ColumnTexts texts(t, 0);
  const struct {
    RowLabel row;
    const char* shown;
  } cases[] = {{0, "2024/01/05"}, {1, "2"}, {3, "1.50"}, {4, "2"}, {6, "0.40"}};
  for (const auto& c : cases)
    EXPECT_EQ(texts.shown_text(to_value(t.cell(0, c.row)), c.row), c.shown) << "row " << c.row;
  EXPECT_FALSE(t.cell_format_index(0, 2));  // the boolean
  EXPECT_FALSE(t.cell_format_index(0, 5));  // the missing cell
  EXPECT_EQ(t.cell_formats(0).size(), 3u);
  EXPECT_TRUE(t.cell_formats(1).empty());
  // Written workbooks still take a column's format only where all its cells share it.
  EXPECT_EQ(t.number_format(0, CellKind::Floating), nullptr);
  EXPECT_NE(t.number_format(0, CellKind::Date), nullptr);
}

TEST(XlsxHandmade, WeekdayAndEraFormatsReadDates) {
  // A format of weekdays or of a Japanese era alone shows a date: its
  // serials are read as dates, listed as the format shows them.
  test::PackageLayout p = test::one_sheet(
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="B1" t="inlineStr"><is><t>b</t></is></c></row>)"
      R"(<row r="2"><c r="A2" s="1"><v>45292</v></c><c r="B2" s="2"><v>45292</v></c></row>)");
  p.styles = test::styles(R"(<numFmt numFmtId="164" formatCode="aaaa"/>)"
                          R"(<numFmt numFmtId="165" formatCode="[$-411]ggge&quot;年&quot;"/>)",
                          {0, 164, 165});
  const Table t = read_package(p);
  ASSERT_EQ(t.cell(0, 0).kind(), CellKind::Date);
  ASSERT_EQ(t.cell(1, 0).kind(), CellKind::Date);
  EXPECT_EQ(ColumnTexts(t, 0).shown_text(to_value(t.cell(0, 0)), 0), "月曜日");
  EXPECT_EQ(ColumnTexts(t, 1).shown_text(to_value(t.cell(1, 0)), 0), "令和6年");
}

TEST(XlsxHandmade, FormulasWithoutResultsAreCounted) {
  // openpyxl writes <f> with an empty <v>; some writers leave <v> out. An
  // empty text result (t="str") and any other value are results.
  test::PackageLayout p = test::one_sheet(
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="B1"><f>1+1</f></c></row>)"
      R"(<row r="2"><c r="A2"><f>B2*2</f><v></v></c><c r="B2"><f t="shared" ref="B2:B3" si="0">A1</f></c></row>)"
      R"(<row r="3"><c r="A3" t="str"><f>""</f><v></v></c><c r="B3"><f t="shared" si="0"/><v>4</v></c></row>)"
      R"(<row r="4"><c r="A4" t="b"><f>TRUE</f><v>1</v></c><c r="B4"><v>5</v></c></row>)");
  const Table t = read_package(p);
  EXPECT_EQ(t.formulas_without_result(), 3u);
  EXPECT_EQ(cells_of(t), (Cells{{NA, NA}, {NA, "4"}, {"TRUE", "5"}}));
  EXPECT_EQ(read_package(test::one_sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")).formulas_without_result(), 0u);
}

TEST(XlsxHandmade, FirstSheetInWorkbookOrderEvenWhenHidden) {
  test::PackageLayout p;
  p.sheets.push_back(
      {test::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>hidden</t></is></c></row>)"), "hidden", false});
  p.sheets.push_back(
      {test::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>shown</t></is></c></row>)"), "", false});
  EXPECT_EQ(labels_of(read_package(p)), (Labels{"hidden"}));
}

TEST(XlsxHandmade, TheTableKeepsTheNameOfTheSheetItWasReadFrom) {
  // A chart sheet ahead of the first worksheet lends it neither cells nor name.
  test::PackageLayout p;
  p.sheets.push_back({"<chartsheet/>", "", true});
  p.sheets.push_back(
      {test::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>品名</t></is></c></row>)"), "", false});
  p.sheets.push_back({test::worksheet(""), "", false});
  p.sheet_names = {"グラフ", "売上明細", "Sheet3"};
  const Table t = read_package(p);
  EXPECT_EQ(labels_of(t), (Labels{"品名"}));
  EXPECT_EQ(t.sheet_name(), "売上明細");

  // Escaped in the workbook's XML; kept by an empty sheet and by filtering.
  test::PackageLayout empty;
  empty.sheets.push_back({test::worksheet(""), "", false});
  empty.sheet_names = {"R&amp;D '24"};
  EXPECT_EQ(read_package(empty).sheet_name(), "R&D '24");
  EXPECT_EQ(t.select_rows({}, true).sheet_name(), "売上明細");
}

TEST(XlsxHandmade, AbsoluteRelationshipTargets) {
  test::PackageLayout p =
      test::one_sheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45292</v></c></row>)");
  p.shared_strings = test::shared_strings("<si><t>abs</t></si>");
  p.styles = test::styles("", {0, 14});
  p.absolute_targets = true;
  EXPECT_EQ(labels_of(read_package(p)), (Labels{"abs", "2024-01-01"}));
}

TEST(XlsxHandmade, WorkbookPartNamedByThePackageRelationships) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string rels_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  const Table t = read_package_members({
      {"_rels/.rels", "<Relationships xmlns=\"" + rels_ns + "\"><Relationship Id=\"a\" Type=\"" + rel +
                          "/officeDocument\" Target=\"/book/main.xml\"/></Relationships>"},
      {"book/main.xml",
       "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>"},
      {"book/_rels/main.xml.rels", "<Relationships xmlns=\"" + rels_ns + "\"><Relationship Id=\"s1\" Type=\"" + rel +
                                       "/worksheet\" Target=\"../sheets/first.xml\"/></Relationships>"},
      {"sheets/first.xml", test::worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>moved</t></is></c></row>)")},
  });
  EXPECT_EQ(labels_of(t), (Labels{"moved"}));
}

TEST(XlsxHandmade, PrefixedElementNames) {
  // Some producers prefix every element with a namespace prefix.
  test::PackageLayout p;
  p.sheets.push_back(
      {R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>p</x:t></x:is></x:c></x:row>)"
       R"(<x:row r="2"><x:c r="A2"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>)",
       "", false});
  const Table t = read_package(p);
  EXPECT_EQ(labels_of(t), (Labels{"p"}));
  EXPECT_EQ(cells_of(t), (Cells{{"7"}}));
}

TEST(XlsxHandmade, DimensionIsOnlyAHint) {
  const std::string data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c></row>)"
                           R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="3"><c r="A3"><v>2</v></c></row>)";
  for (const char* ref : {"A1:XFD1048576", "A1:A2", "A1", "B7:A1", "nonsense"}) {
    test::PackageLayout p = test::one_sheet(data);
    p.sheets[0].xml.insert(p.sheets[0].xml.find("<sheetData>"), std::string("<dimension ref=\"") + ref + "\"/>");
    EXPECT_EQ(cells_of(read_package(p)), (Cells{{"1"}, {"2"}})) << ref;
  }
}

TEST(XlsxHandmade, EmptySheetAndHeaderOnlySheet) {
  EXPECT_EQ(read_package(test::one_sheet("")).column_count(), 0u);
  EXPECT_EQ(read_package(test::one_sheet(R"(<row r="3"><c r="B3" s="0"/></row>)")).column_count(), 0u);
  const Table t = read_package(test::one_sheet(R"(<row r="2"><c r="B2" t="inlineStr"><is><t>only</t></is></c></row>)"));
  EXPECT_EQ(labels_of(t), (Labels{"only"}));
  EXPECT_EQ(t.row_count(), 0u);
}

TEST(WorkbookParts, RelationshipTargets) {
  using workbook::relationships_part;
  using workbook::resolve_target;
  EXPECT_EQ(relationships_part(""), "_rels/.rels");
  EXPECT_EQ(relationships_part("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(resolve_target("xl/workbook.xml", "worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
  EXPECT_EQ(resolve_target("xl/workbook.xml", "/xl/worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
  EXPECT_EQ(resolve_target("xl/workbook.xml", "./worksheets/../worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
  EXPECT_EQ(resolve_target("xl/workbook.xml", "../other/sheet.xml"), "other/sheet.xml");
  EXPECT_EQ(resolve_target("", "xl/workbook.xml"), "xl/workbook.xml");
}

}  // namespace
}  // namespace sorvane
