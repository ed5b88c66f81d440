// The CSV and workbook writers, and the safe replacement of a target file.

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/file.h"
#include "common/utf8_path.h"
#include "files/safe_write.h"
#include "saving_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "support/throws.h"
#include "table/csv/csv_writer.h"
#include "table/workbook/workbook_reader.h"
#include "table/workbook/xlsx_writer.h"

namespace sorvane {
namespace {

using test::read_bytes;
using test::sheet_cell;
using test::TempFolder;
using test::text_table;
using test::write_bytes;
using test::zip_member;

// The three bytes are U+FEFF in UTF-8. The CSV expectations here begin with them, even for a table
// without rows, so write_csv called with no format puts out the mark before the header.
const std::string kBom = "\xEF\xBB\xBF";

// Joins the chunks the sink receives, so tests compare the whole output and do not depend on where
// the writer cuts it. The streaming test calls write_csv with its own sink because there the cuts
// matter.
std::string csv_of(const Table& table) {
  std::string out;
  write_csv(table, [&](std::string_view chunk) { out.append(chunk); });
  return out;
}

// --- CSV ---------------------------------------------------------------

TEST(CsvWriter, QuotesOnlyWhereNeededAndKeepsTextsAsRead) {
  // A field is quoted for a comma, a quote, CR or LF, and a quote inside it is doubled. Tabs,
  // semicolons, outer spaces and non-ASCII text do not trigger quoting.
  struct Case {
    std::string cell;
    std::string field;
  } cases[] = {
      {"plain", "plain"},
      {" 001234 ", " 001234 "},  // no trimming, no number reading
      {"1.50", "1.50"},
      {"1,5", "\"1,5\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"crlf\r\nin", "\"crlf\r\nin\""},
      {"tab\tsemi;", "tab\tsemi;"},
      {"東京", "東京"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The second column keeps the empty cell from being alone in its record. Alone it would be
    // written as a pair of quotes; here it is expected as nothing before the comma.
    const Table t = text_table({"a", "b"}, {{c.cell, "x"}});
    EXPECT_EQ(csv_of(t), kBom + "a,b\r\n" + c.field + ",x\r\n") << "cell: " << c.cell;
  }
}

TEST(CsvWriter, FindsAQuoteTriggerAtAnyPositionOfAnyLength) {
  // The scan reads several bytes at a time; every length and position counts,
  // and so do bytes next to the triggers in value. One row a case.
  TableBuilder b(1);
  b.set_column_labels({std::string("h")});
  std::string expected = kBom + "h\r\n";
  // Lengths 1 to 20 give 210 length and position pairs, and with ten characters each that is 2,100
  // rows. '+' (0x2B) and '-' (0x2D) sit on either side of the comma (0x2C), tab (0x09) is just
  // below LF (0x0A), and 0xAC is the comma with its high bit set, which a scan testing several
  // bytes in one word could confuse with it.
  for (std::size_t n = 1; n <= 20; ++n)
    for (std::size_t at = 0; at < n; ++at)
      for (char c : {',', '"', '\r', '\n', ' ', '+', '-', '\t', '\x80', '\xAC'}) {
        std::string text(n, 'a');
        text[at] = c;
        b.column(0).append_text(text);
        // For n = 3 and at = 1 the cell a"a becomes "a""a": one pair of quotes around the field
        // and the inner quote doubled. For the other triggers the text between the outer quotes is
        // unchanged.
        if (c == '"') expected += "\"" + text.substr(0, at) + "\"\"" + text.substr(at + 1) + "\"\r\n";
        else if (c == ',' || c == '\r' || c == '\n') expected += "\"" + text + "\"\r\n";
        else expected += text + "\r\n";
      }
  // Comparing to a bool keeps a mismatch from printing two texts of 2,100 rows.
  EXPECT_TRUE(csv_of(std::move(b).build()) == expected);
}

TEST(CsvWriter, HeaderMissingCellsAndTypedCells) {
  TableBuilder b(5);
  // Labels are values like cells: the one with a comma is quoted, the integer 2024 is written as
  // plain digits, and the empty one leaves an empty field between two commas.
  b.set_column_labels(
      {std::string("名前,姓"), std::int64_t{2024}, std::string(""), std::string("日付"), std::string("時間")});
  b.column(0).append_text("佐藤");
  b.column(1).append_integer(-7);
  b.column(2).append_floating(2.5);
  b.column(3).append_date(Date{days_from_civil(2024, 2, 29)});
  b.column(0).append_missing();
  b.column(1).append_boolean(true);
  b.column(2).append_missing();
  // Seconds since 1970: the day count times 86,400 plus 47,045 for 13:04:05. The day count is
  // widened to 64 bits before the multiplication, because the product leaves the 32-bit range for
  // dates after 2038-01-19.
  b.column(3).append_date_time(DateTime{std::int64_t{days_from_civil(2023, 1, 5)} * 86400 + 13 * 3600 + 4 * 60 + 5});
  b.column(4).append_time_of_day(TimeOfDay{9 * 3600 + 30 * 60});
  // The kind belongs to the cell, so one column may hold a time of day and a duration. The
  // duration's hours do not wrap at 24: 99,000 seconds come out as 27:30:00, not 03:30:00.
  b.column(4).append_duration(Duration{27 * 3600 + 30 * 60});
  EXPECT_EQ(csv_of(std::move(b).build()), kBom +
                                              "\"名前,姓\",2024,,日付,時間\r\n"
                                              "佐藤,-7,2.5,2024-02-29,09:30:00\r\n"
                                              ",TRUE,,2023-01-05 13:04:05,27:30:00\r\n");
}

TEST(CsvWriter, EmptyRecordOfOneColumnTableIsNotABlankLine) {
  // A blank line is skipped by readers: the row would be lost.
  const Table t = text_table({"only"}, {{"a"}, {""}, {std::nullopt}, {"b"}});
  // The empty text and the missing cell are both written as a pair of quotes, so the file does not
  // tell them apart; what counts is that four records stay four.
  EXPECT_EQ(csv_of(t), kBom + "only\r\na\r\n\"\"\r\n\"\"\r\nb\r\n");
  // The same rule holds for the header: a single empty label must not produce a blank first line.
  EXPECT_EQ(csv_of(text_table({""}, {})), kBom + "\"\"\r\n");
}

TEST(CsvWriter, WritesOnlyTheSelectedRowsInOrder) {
  const Table t = text_table({"k"}, {{"r0"}, {"r1"}, {"r2"}, {"r3"}});
  const std::uint8_t flags[] = {1, 0, 1, 0};
  // With false as the second argument the rows whose flag is 0 are kept, so flags 1, 0, 1, 0 leave
  // r1 and r3.
  EXPECT_EQ(csv_of(t.select_rows(flags, false)), kBom + "k\r\nr1\r\nr3\r\n");
  // A table without rows still gets its header, so the column names survive an empty result.
  EXPECT_EQ(csv_of(text_table({"a", "b"}, {})), kBom + "a,b\r\n");
}

TEST(CsvWriter, StreamsInBoundedChunksAcrossBufferBoundaries) {
  // Many small records, then a cell larger than any buffer with quotes in it.
  TableBuilder b(2);
  b.set_column_labels({std::string("n"), std::string("t")});
  std::string expected = kBom + "n,t\r\n";
  for (int i = 0; i < 200'000; ++i) {
    const std::string n = std::to_string(i);
    b.column(0).append_text(n);
    b.column(1).append_text("v\"" + n);
    expected += n + ",\"v\"\"" + n + "\"\r\n";
  }
  std::string big(3'000'000, 'x');
  // Puts a quote at byte 0 and at each 1,000th byte after it, 3,000 in all. Doubling them makes
  // the field 3,003,000 bytes plus the two outer quotes, so escapes have to be right wherever a
  // buffer happens to end inside the cell.
  for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = '"';
  b.column(0).append_text("big");
  b.column(1).append_text(big);
  std::string quoted;
  for (char c : big) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  expected += "big,\"" + quoted + "\"\r\n";

  std::string out;
  std::size_t chunks = 0;
  // The sink must not be handed an empty chunk, and it has to be called several times: the count
  // checked at the end would be 1 if the writer gathered the whole text first.
  write_csv(std::move(b).build(), [&](std::string_view chunk) {
    EXPECT_FALSE(chunk.empty());
    ++chunks;
    out.append(chunk);
  });
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
  EXPECT_GT(chunks, 3u);
}

// Large tables are formatted on two threads in blocks of rows: the bytes
// must still come in row order, also where one block's output outgrows the
// buffer before the block before it is written.
TEST(CsvWriter, LargeTableKeepsRowOrder) {
  TableBuilder b(2);
  b.set_column_labels({std::string("n"), std::string("v")});
  std::string expected = kBom + "n,v\r\n";
  const std::string large(3'000'000, 'y');
  for (int i = 0; i < 200'000; ++i) {
    const std::string n = std::to_string(i);
    b.column(0).append_text(n);
    // True for rows 40,000, 90,000, 140,000 and 190,000. Each of them adds 3 MB, so blocks with
    // equal row counts differ greatly in size and finish at different times.
    if (i % 50'000 == 40'000) {
      b.column(1).append_text(large);
      expected += n + "," + large + "\r\n";
    } else if (i % 3 == 0) {
      b.column(1).append_missing();
      expected += n + ",\r\n";
    } else {
      // The comma and the quote both force quoting: row 1 is written as 1,"a,""1". With the
      // missing cells and the large plain ones, the three branches mix short, long, quoted and
      // unquoted fields.
      b.column(1).append_text("a,\"" + n);
      expected += n + ",\"a,\"\"" + n + "\"\r\n";
    }
  }
  const std::string out = csv_of(std::move(b).build());
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
}

TEST(CsvWriter, SinkFailureStopsTheWrite) {
  const Table t = text_table({"a"}, {{"x"}});
  // An exception thrown by the sink must leave write_csv with its type intact; callers such as
  // write_file_safely depend on that to learn that the disk is full.
  EXPECT_THROW(write_csv(t, [](std::string_view) { throw std::system_error(ENOSPC, std::generic_category()); }),
               std::system_error);
}

// --- Workbook ------------------------------------------------------------

Table typed_table() {
  // Two rows for the workbook tests: the first has one cell of each kind used here, the second has
  // missing cells, characters XML must escape, a very large negative number and false. Each column
  // gets exactly two appends, because a missing cell has to be appended like any other to keep the
  // rows aligned.
  TableBuilder b(6);
  b.set_column_labels({std::string("文字"), std::string("整数"), std::string("小数"), std::string("真偽"),
                       std::string("日付"), std::int64_t{2024}});
  b.column(0).append_text(" 001234 ");
  b.column(1).append_integer(42);
  b.column(2).append_floating(0.1);
  b.column(3).append_boolean(true);
  b.column(4).append_date(Date{days_from_civil(2024, 2, 29)});
  b.column(5).append_date_time(DateTime{std::int64_t{days_from_civil(2023, 1, 5)} * 86400 + 12 * 3600});
  b.column(0).append_text("<&>");
  b.column(1).append_missing();
  b.column(2).append_floating(-1e300);
  b.column(3).append_boolean(false);
  b.column(4).append_missing();
  b.column(5).append_missing();
  return std::move(b).build();
}

TEST(XlsxWriter, HeaderRowAndTypedCells) {
  TempFolder dir;
  write_xlsx(typed_table(), dir / "typed.xlsx", WorkbookFormat::Xlsx);
  const std::string sheet = zip_member(dir / "typed.xlsx", "xl/worksheets/sheet1.xml");
  // The expected XML is compared whole, attributes included. Dates are day serials whose style
  // index points to a date format: 2024-02-29 is 45351, and noon on 2023-01-05 is 44931 plus half
  // a day. Without the style Excel would show the bare number.
  struct Case {
    const char* ref;
    const char* xml;
  } cases[] = {
      {"A1", R"(<c r="A1" t="inlineStr"><is><t>文字</t></is></c>)"},
      {"F1", R"(<c r="F1"><v>2024</v></c>)"},  // a number label stays a number
      {"A2", R"(<c r="A2" t="inlineStr"><is><t xml:space="preserve"> 001234 </t></is></c>)"},
      {"B2", R"(<c r="B2"><v>42</v></c>)"},
      {"C2", R"(<c r="C2"><v>0.1</v></c>)"},
      {"D2", R"(<c r="D2" t="b"><v>1</v></c>)"},
      {"E2", R"(<c r="E2" s="1"><v>45351</v></c>)"},    // 2024-02-29
      {"F2", R"(<c r="F2" s="2"><v>44931.5</v></c>)"},  // 2023-01-05 12:00
      {"A3", R"(<c r="A3" t="inlineStr"><is><t>&lt;&amp;&gt;</t></is></c>)"},
      {"B3", ""},  // missing cells stay empty
      {"C3", R"(<c r="C3"><v>-1E+300</v></c>)"},
      {"D3", R"(<c r="D3" t="b"><v>0</v></c>)"},
      {"E3", ""},
  };
  // An empty expectation stands for a cell that has no element in the sheet, which is how a
  // missing value differs from an empty text.
  for (const Case& c : cases) EXPECT_EQ(sheet_cell(sheet, c.ref), c.xml) << c.ref;

  const std::string styles = zip_member(dir / "typed.xlsx", "xl/styles.xml");
  EXPECT_NE(styles.find(R"(formatCode="yyyy-mm-dd")"), std::string::npos);
  EXPECT_NE(styles.find(R"(formatCode="yyyy-mm-dd hh:mm:ss")"), std::string::npos);
  // Date columns are wide enough to show the date instead of "####".
  EXPECT_NE(sheet.find(R"(<col min="5" max="5" width="11.7109375" customWidth="1"/>)"), std::string::npos);
  // The sheet counts columns from 1, so the table's column 5 is min and max 6. A date with time
  // takes 19 characters against 10 for the date alone, hence the larger width.
  EXPECT_NE(sheet.find(R"(<col min="6" max="6" width="19.7109375" customWidth="1"/>)"), std::string::npos);
}

TEST(XlsxWriter, TimesAndDurationsAreNumbersInATimeFormat) {
  // Fractions of a day, as Excel holds them, so that sums and formulas work.
  TableBuilder b(2);
  b.set_column_labels({std::string("時刻"), std::string("作業時間")});
  b.column(0).append_time_of_day(TimeOfDay{12 * 3600});
  b.column(0).append_time_of_day(TimeOfDay{0});
  // 129,600 seconds divided by 86,400 give 1.5. The brackets in the format [h]:mm:ss let Excel
  // show that as 36:00:00; with plain hh the whole day would drop out and 12:00:00 would appear.
  b.column(1).append_duration(Duration{36 * 3600});
  b.column(1).append_duration(Duration{-60});
  TempFolder dir;
  write_xlsx(std::move(b).build(), dir / "times.xlsx", WorkbookFormat::Xlsx);
  const std::string sheet = zip_member(dir / "times.xlsx", "xl/worksheets/sheet1.xml");
  EXPECT_EQ(sheet_cell(sheet, "A2"), R"(<c r="A2" s="1"><v>0.5</v></c>)");
  EXPECT_EQ(sheet_cell(sheet, "A3"), R"(<c r="A3" s="1"><v>0</v></c>)");
  EXPECT_EQ(sheet_cell(sheet, "B2"), R"(<c r="B2" s="2"><v>1.5</v></c>)");
  // Excel's 1900 date system has no negative time: the text is kept.
  EXPECT_EQ(sheet_cell(sheet, "B3"), R"(<c r="B3" t="inlineStr"><is><t>-00:01:00</t></is></c>)");
  const std::string styles = zip_member(dir / "times.xlsx", "xl/styles.xml");
  EXPECT_NE(styles.find(R"(formatCode="hh:mm:ss")"), std::string::npos);
  EXPECT_NE(styles.find(R"(formatCode="[h]:mm:ss")"), std::string::npos);
}

TEST(XlsxWriter, KeepsTheSheetNameTheColumnFormatsAndLiteralEscapeLikeTexts) {
  TableBuilder b(3);
  b.set_column_labels({std::string("金額"), std::string("日付"), std::string("_x0041_")});
  b.set_sheet_name("売上明細");
  // A format is set for a column and a cell kind together. Column 0 also holds an integer and
  // column 1 a date with time, and neither takes over the format set for the other kind in its
  // column.
  b.set_number_format(0, CellKind::Floating, NumberFormat{3, ""});  // #,##0, built in
  b.set_number_format(1, CellKind::Date, NumberFormat{0, "yyyy/mm/dd"});
  b.set_number_format(2, CellKind::Text, NumberFormat{49, ""});  // @
  b.column(0).append_integer(1000000);
  b.column(0).append_floating(0.5);
  b.column(1).append_date(Date{days_from_civil(2024, 1, 5)});
  b.column(1).append_date_time(DateTime{std::int64_t{days_from_civil(2024, 1, 5)} * 86400});  // no format of its own
  b.column(2).append_text("_x0041_");
  b.column(2).append_text("a_x005f_b _x00G1_ _x12345");
  const Table table = std::move(b).build();
  TempFolder dir;
  write_xlsx(table, dir / "kept.xlsx", WorkbookFormat::Xlsx);

  EXPECT_NE(zip_member(dir / "kept.xlsx", "xl/workbook.xml").find(R"(<sheet name="売上明細")"), std::string::npos);
  const std::string sheet = zip_member(dir / "kept.xlsx", "xl/worksheets/sheet1.xml");
  // In a workbook's text, _x0041_ is an escape that readers turn into the letter A. The writer
  // escapes its leading underscore as _x005F_, so the literal characters come back. The label has
  // no style index, although a text format is set for its column: column formats apply to the data
  // cells.
  EXPECT_EQ(sheet_cell(sheet, "C1"), R"(<c r="C1" t="inlineStr"><is><t>_x005F_x0041_</t></is></c>)");
  // Only a complete escape, an underscore, x, four hex digits and an underscore, needs protection.
  // _x005f_ qualifies even in lower case; _x00G1_ has a G, which is no hex digit, and _x12345 has
  // a fifth digit where the underscore would have to be.
  EXPECT_EQ(sheet_cell(sheet, "C3"),
            R"(<c r="C3" s="3" t="inlineStr"><is><t>a_x005F_x005f_b _x00G1_ _x12345</t></is></c>)");
  const std::string styles = zip_member(dir / "kept.xlsx", "xl/styles.xml");
  EXPECT_NE(styles.find(R"(formatCode="yyyy/mm/dd")"), std::string::npos);
  // Formats built into Excel are referred to by their id alone, while the custom date format above
  // needs its code written into the styles.
  EXPECT_NE(styles.find(R"(<xf numFmtId="3")"), std::string::npos);
  EXPECT_NE(styles.find(R"(<xf numFmtId="49")"), std::string::npos);

  const Table read = read_workbook(dir / "kept.xlsx");
  EXPECT_EQ(read.sheet_name(), "売上明細");
  // Reading has to undo the escaping exactly once, for labels as well as for cells; otherwise each
  // load and save would lengthen the text.
  EXPECT_EQ(text_form(read.column_labels()[2]), "_x0041_");
  EXPECT_EQ(text_form(read.cell(2, 0)), "_x0041_");
  EXPECT_EQ(text_form(read.cell(2, 1)), "a_x005f_b _x00G1_ _x12345");
  ASSERT_NE(read.number_format(0, CellKind::Floating), nullptr);
  EXPECT_EQ(*read.number_format(0, CellKind::Floating), (NumberFormat{3, ""}));
  ASSERT_NE(read.number_format(1, CellKind::Date), nullptr);
  EXPECT_EQ(read.number_format(1, CellKind::Date)->code, "yyyy/mm/dd");
  ASSERT_NE(read.number_format(1, CellKind::DateTime), nullptr);  // the writer's own
  EXPECT_EQ(read.number_format(1, CellKind::DateTime)->code, "yyyy-mm-dd hh:mm:ss");
  EXPECT_EQ(*read.number_format(2, CellKind::Text), (NumberFormat{49, ""}));

  // A name Excel refuses falls back to Sheet1.
  TableBuilder bad(1);
  bad.set_column_labels({std::string("a")});
  // Square brackets are among the characters Excel forbids in a sheet name. The whole name is
  // given up, not just the brackets, and the save still succeeds.
  bad.set_sheet_name("前期[確定]");
  write_xlsx(std::move(bad).build(), dir / "bad_name.xlsx", WorkbookFormat::Xlsx);
  EXPECT_EQ(read_workbook(dir / "bad_name.xlsx").sheet_name(), "Sheet1");
}

TEST(XlsxWriter, DatesOutsideExcelsCalendarAndNonFiniteNumbersStayText) {
  TableBuilder b(2);
  b.set_column_labels({std::string("d"), std::string("f")});
  // The dates lie on both sides of each edge of the calendar: 1900-01-01 is serial 1 and
  // 9999-12-31 is serial 2958465. The day before the first and the day after the last have no
  // serial and are written as text.
  const std::int32_t days[] = {days_from_civil(1899, 12, 31), days_from_civil(1900, 1, 1),
                               days_from_civil(1900, 2, 28),  days_from_civil(1900, 3, 1),
                               days_from_civil(9999, 12, 31), days_from_civil(10000, 1, 1)};
  for (std::int32_t d : days) b.column(0).append_date(Date{d});
  b.column(1).append_floating(std::numeric_limits<double>::quiet_NaN());
  b.column(1).append_floating(-std::numeric_limits<double>::infinity());
  TempFolder dir;
  write_xlsx(std::move(b).build(), dir / "dates.xlsx", WorkbookFormat::Xlsx);
  const std::string sheet = zip_member(dir / "dates.xlsx", "xl/worksheets/sheet1.xml");
  EXPECT_EQ(sheet_cell(sheet, "A2"), R"(<c r="A2" t="inlineStr"><is><t>1899-12-31</t></is></c>)");
  EXPECT_EQ(sheet_cell(sheet, "A3"), R"(<c r="A3" s="1"><v>1</v></c>)");
  EXPECT_EQ(sheet_cell(sheet, "A4"), R"(<c r="A4" s="1"><v>59</v></c>)");
  // The serial jumps from 59 for 28 February to 61 for 1 March because Excel counts a 29 February
  // 1900 that did not exist. Plain day counting from serial 1 would give 60 and shift every later
  // date by one day.
  EXPECT_EQ(sheet_cell(sheet, "A5"), R"(<c r="A5" s="1"><v>61</v></c>)");
  EXPECT_EQ(sheet_cell(sheet, "A6"), R"(<c r="A6" s="1"><v>2958465</v></c>)");
  EXPECT_EQ(sheet_cell(sheet, "A7"), R"(<c r="A7" t="inlineStr"><is><t>10000-01-01</t></is></c>)");
  // A number cell has no form for NaN or infinity, so the value is kept as readable text rather
  // than lost.
  EXPECT_EQ(sheet_cell(sheet, "B2"), R"(<c r="B2" t="inlineStr"><is><t>nan</t></is></c>)");
  EXPECT_EQ(sheet_cell(sheet, "B3"), R"(<c r="B3" t="inlineStr"><is><t>-inf</t></is></c>)");
}

// Every number is written in the shortest text that reads back as it (up
// to 17 digits), as Excel writes numbers; the library's own text has 16 and
// would turn 0.30000000000000004 into 0.3. Rows around and between the
// numbers it cannot write stay as they were.
TEST(XlsxWriter, NumbersReadBackExactly) {
  struct Case {
    double number;
    const char* text;  // in the sheet's XML
  } cases[] = {
      {0.30000000000000004, "0.30000000000000004"},
      {2197.5915544067816, "2197.5915544067816"},
      {0.1, "0.1"},
      {-1.0000000000000002, "-1.0000000000000002"},
      {12345678901234568.0, "12345678901234568"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {45296.39584490741, "45296.39584490741"},  // the library's own text, which reads back
  };
  TableBuilder b(3);
  // The first label is itself a double, so the header row must be as exact as the data rows.
  b.set_column_labels({Value(0.30000000000000004), std::string("備考"), std::string("n")});
  for (int r = 0; r < 60; ++r) {  // references B5 and B50 both occur
    const Case& c = cases[static_cast<std::size_t>(r) % std::size(cases)];
    b.column(0).append_floating(c.number);
    // This text looks like a number cell of the sheet's own XML. It must come through as escaped
    // text, whatever the writer does to get the number texts exact.
    b.column(1).append_text(R"(<c r="A2"><v>1</v></c>)");
    // Even rows hold 0.1 + 0.2, which is 0.30000000000000004 and needs all 17 digits; odd rows
    // hold whole numbers. A row can therefore have such a number in either number column or in
    // both.
    b.column(2).append_floating(r % 2 == 0 ? 0.1 + 0.2 : r);
  }
  // 34,201 seconds are 09:30:01, and 34,201 / 86,400 is a fraction without a short decimal form.
  // Serials of dates with times therefore need the full digits too: 45296.395844907405.
  b.column(0).append_date_time(DateTime{std::int64_t{days_from_civil(2024, 1, 5)} * 86400 + 34201});
  b.column(1).append_text("x");
  // Above 2^53 neighbouring doubles are 2 apart here, so this odd integer lies between ...566 and
  // ...568 and is stored as 12345678901234568.
  b.column(2).append_integer(12345678901234567);
  const Table table = std::move(b).build();
  TempFolder dir;
  write_xlsx(table, dir / "numbers.xlsx", WorkbookFormat::Xlsx);

  const std::string sheet = zip_member(dir / "numbers.xlsx", "xl/worksheets/sheet1.xml");
  EXPECT_EQ(sheet_cell(sheet, "A1"), R"(<c r="A1"><v>0.30000000000000004</v></c>)");
  // Row 1 of the sheet is the header, so table row r is sheet row r + 2: case 2, the number 0.1,
  // is expected in A4. The first eight rows run through the cases once.
  for (std::size_t r = 0; r < std::size(cases); ++r) {
    const std::string row = std::to_string(r + 2);
    EXPECT_EQ(sheet_cell(sheet, "A" + row), R"(<c r="A)" + row + R"("><v>)" + cases[r].text + "</v></c>");
    EXPECT_EQ(
        sheet_cell(sheet, "B" + row),
        R"(<c r="B)" + row + R"(" t="inlineStr"><is><t>&lt;c r="A2"&gt;&lt;v&gt;1&lt;/v&gt;&lt;/c&gt;</t></is></c>)");
  }
  EXPECT_EQ(sheet_cell(sheet, "A62"), R"(<c r="A62" s="1"><v>45296.395844907405</v></c>)");
  EXPECT_EQ(sheet_cell(sheet, "C62"), R"(<c r="C62"><v>12345678901234568</v></c>)");

  const Table read = read_workbook(dir / "numbers.xlsx");
  ASSERT_EQ(read.row_count(), table.row_count());
  for (std::size_t r = 0; r < read.row_count(); ++r)
    for (std::size_t c = 0; c < 3; ++c) {
      // Skips the one cell that cannot come back as it was, the 17-digit integer; its rounded form
      // is checked by itself below.
      if (r == 60 && c == 2) continue;
      EXPECT_EQ(text_form(read.cell(c, r)), text_form(table.cell(c, r))) << r;
    }
  // A sheet's numbers are doubles: a 17-digit whole number comes back as the nearest.
  EXPECT_EQ(text_form(read.cell(2, 60)), "1.2345678901234568e+16");
  EXPECT_EQ(text_form(read.column_labels()[0]), "0.30000000000000004");
}

TEST(XlsxWriter, XlsmIsMarkedMacroEnabled) {
  TempFolder dir;
  write_xlsx(typed_table(), dir / "plain.xlsx", WorkbookFormat::Xlsx);
  write_xlsx(typed_table(), dir / "macro.xlsm", WorkbookFormat::Xlsm);
  const std::string plain = zip_member(dir / "plain.xlsx", "[Content_Types].xml");
  const std::string macro = zip_member(dir / "macro.xlsm", "[Content_Types].xml");
  const std::string macro_part =
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.ms-excel.sheet.macroEnabled.main+xml"/>)";
  const std::string plain_part =
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  EXPECT_NE(macro.find(macro_part), std::string::npos) << macro;
  // The macro type has to replace the plain one. A second entry for the same part beside the first
  // would contradict it.
  EXPECT_EQ(macro.find(plain_part), std::string::npos);
  EXPECT_NE(plain.find(plain_part), std::string::npos);
  // The rest of the workbook is untouched by the change.
  EXPECT_EQ(zip_member(dir / "macro.xlsm", "xl/worksheets/sheet1.xml"),
            zip_member(dir / "plain.xlsx", "xl/worksheets/sheet1.xml"));
}

// Writes `t`, which fits a worksheet, or fails with `failure`.
void expect_written_or_refused(const Table& t, const std::filesystem::path& path, bool fits,
                               const std::string& failure) {
  if (fits) EXPECT_NO_THROW(write_xlsx(t, path, WorkbookFormat::Xlsx));
  else EXPECT_THROW_MESSAGE(write_xlsx(t, path, WorkbookFormat::Xlsx), RuntimeFailure, failure);
}

TEST(XlsxWriter, RefusesWhatAWorksheetCannotHold) {
  TempFolder dir;
  const auto path = dir / "limits.xlsx";

  // Rows: 1,048,576 including the header. Missing cells keep the test light.
  for (std::size_t rows : {std::size_t{1'048'575}, std::size_t{1'048'576}}) {
    TableBuilder b(1);
    b.set_column_labels({std::string("c")});
    // The header takes one sheet row: 1,048,575 data rows fill the sheet exactly, and one more
    // makes the 1,048,577 rows named in the message.
    b.column(0).reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) b.column(0).append_missing();
    SCOPED_TRACE(rows);
    expect_written_or_refused(std::move(b).build(), path, rows == 1'048'575,
                              "行数がExcelのワークシートの上限を超えています（見出しの行を含めて 1,048,576 行まで、"
                              "この表は 1,048,577 行）");
  }
  for (std::size_t columns : {std::size_t{16'384}, std::size_t{16'385}}) {
    TableBuilder b(columns);
    std::vector<Value> labels;
    for (std::size_t c = 0; c < columns; ++c) labels.push_back(std::int64_t(c));
    b.set_column_labels(std::move(labels));
    SCOPED_TRACE(columns);
    expect_written_or_refused(std::move(b).build(), path, columns == 16'384,
                              "列数がExcelのワークシートの上限を超えています（16,384 列まで、この表は 16,385 列）");
  }

  // 32,767 characters a cell, counted as Excel counts them (UTF-16 units).
  auto repeat = [](std::string_view unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  // The message gives the row as the sheet numbers it: the header is row 1, "short" is row 2 and
  // the long text is row 3.
  const std::string too_long = "セルの文字数がExcelの上限（32,767 文字）を超えています: 列「長文」の 3 行目";
  // The cases tell three ways of counting apart. 32,767 times あ is 98,301 bytes yet fits, so bytes
  // do not count. 😀 takes two UTF-16 units: 16,383 of them plus one letter make 32,767 and fit,
  // while 16,384 make 32,768 and are refused, although they are far fewer characters.
  struct Case {
    std::string text;
    bool fits;
  } cases[] = {
      {repeat("a", 32'767), true},   {repeat("a", 32'768), false},      {repeat("あ", 32'767), true},
      {repeat("あ", 32'768), false}, {repeat("😀", 16'383) + "a", true}, {repeat("😀", 16'384), false},
  };
  for (const Case& c : cases) {
    const Table t = text_table({"長文"}, {{"short"}, {c.text}});
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes");
    expect_written_or_refused(t, path, c.fits, too_long);
  }
}

// --- Safe replacement of the target --------------------------------------

TEST(File, NamesThePathItCannotOpenAndReportsAFailedClose) {
  TempFolder dir;
  const auto missing = dir / "無い.csv";
  // The message has to name the path in UTF-8 before the system's own text, since the error code
  // alone would not tell the user which file is meant.
  EXPECT_THROW_MESSAGE(File(missing, "rb"), std::system_error,
                       utf8_path(missing) + ": " + std::generic_category().message(ENOENT));
#ifndef _WIN32
  // What the stream still buffers is written out by close, which fails on a full disk.
  File full("/dev/full", "wb");
  // These few bytes stay in the stream's buffer, so the call itself gives no sign of trouble.
  // /dev/full refuses them with ENOSPC when close flushes them.
  std::fputs("buffered", full.get());
  try {
    full.close();
    ADD_FAILURE() << "no failure closing /dev/full";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOSPC);
  }
  // The handle is given up even though close threw. A stream must not be closed a second time
  // after a failed fclose, so the later close has to do nothing.
  EXPECT_FALSE(full);
  full.close();  // already gone: nothing to do
#endif
}

// Real file operations, except one step that fails with `error`.
class FailingOps : public FileOps {
 public:
  enum class Step { CreateNew, SecondWrite, Close, Sync, Replace };
  FailingOps(Step step, int error) : step_(step), error_(error) {}

  File create_new(const std::filesystem::path& path) override {
    fail_if(Step::CreateNew);
    return FileOps::create_new(path);
  }
  void write(std::FILE* file, std::string_view bytes) override {
    // Only the second write fails. The first has already put data into the temporary file, so the
    // cleanup has a partly written file to remove.
    if (++writes_ == 2) fail_if(Step::SecondWrite);
    FileOps::write(file, bytes);
  }
  void close(File& file) override {
    // The real close comes first here, unlike the other steps, because a failing fclose also
    // releases the stream before it reports the error. Throwing first would leave the file open.
    FileOps::close(file);
    fail_if(Step::Close);
  }
  void sync(const std::filesystem::path& path) override {
    fail_if(Step::Sync);
    FileOps::sync(path);
  }
  void replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    fail_if(Step::Replace);
    FileOps::replace(from, to);
  }

 private:
  // The word "injected" goes into the exception's text on purpose: the test expects a message
  // without it, made only from the target path and the system's text for the code.
  void fail_if(Step step) {
    if (step == step_) throw std::system_error(error_, std::generic_category(), "injected");
  }
  Step step_;
  int error_;
  int writes_ = 0;
};

TEST(SafeWrite, AFailureAtAnyStepLeavesTheTargetAsItWasAndNoTemporaryFile) {
  // A table larger than the writer's buffer, so that it writes twice.
  TableBuilder b(1);
  b.set_column_labels({std::string("c")});
  // The rows come to about 3.5 MB of CSV. With a table too small for a second write, the
  // SecondWrite case would not fail and the test would report it.
  for (int i = 0; i < 300'000; ++i) b.column(0).append_text("row " + std::to_string(i));
  const Table big = std::move(b).build();

  using Step = FailingOps::Step;
  const std::pair<Step, int> cases[] = {{Step::CreateNew, EACCES},
                                        {Step::SecondWrite, ENOSPC},
                                        {Step::Close, EIO},
                                        {Step::Sync, EIO},
                                        {Step::Replace, EBUSY}};
  for (const auto& [step, error] : cases) {
    TempFolder dir;
    const auto target = dir / "out.csv";
    write_bytes(target, "previous content");
    FailingOps ops(step, error);
    try {
      // The body hands each CSV chunk to the temporary file, whose writes go through ops, so a
      // failure there travels up through write_csv. The other steps are called by
      // write_file_safely itself.
      write_file_safely(target, ops,
                        [&](TempFile& temp) { write_csv(big, [&](std::string_view chunk) { temp.write(chunk); }); });
      ADD_FAILURE() << "no failure for step " << static_cast<int>(step);
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), error);
      // The user chose the target, so the message names it and not the temporary file whose
      // operation failed.
      EXPECT_EQ(std::string(e.what()), target.string() + ": " + std::generic_category().message(error));
    }
    EXPECT_EQ(read_bytes(target), "previous content");
    // The single entry shows that the temporary file is gone; a folder and target made anew for
    // each case keep one case from hiding the leftovers of another.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.csv"});
  }
}

// Real file operations; the user presses 「キャンセル」 during one step.
class CancellingOps : public FileOps {
 public:
  enum class Step { CreateNew, SecondWrite, Close, Sync, Replace };
  CancellingOps(Step step, JobProgress& progress) : step_(step), progress_(progress) {}

  File create_new(const std::filesystem::path& path) override {
    cancel_if(Step::CreateNew);
    return FileOps::create_new(path);
  }
  void write(std::FILE* file, std::string_view bytes) override {
    if (++writes_ == 2) cancel_if(Step::SecondWrite);
    FileOps::write(file, bytes);
  }
  void close(File& file) override {
    // The request comes before the real operation, which still runs to its end. Nothing is thrown
    // from here, so the write stops only if the code around the step looks at the progress object.
    cancel_if(Step::Close);
    FileOps::close(file);
  }
  void sync(const std::filesystem::path& path) override {
    cancel_if(Step::Sync);
    FileOps::sync(path);
  }
  void replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    cancel_if(Step::Replace);
    FileOps::replace(from, to);
  }

 private:
  void cancel_if(Step step) {
    if (step == step_) progress_.request_cancel();
  }
  Step step_;
  // Held by reference: the test's progress object must outlive these operations, and it has to be
  // the same one that is passed to the write, or the request would go unseen.
  JobProgress& progress_;
  int writes_ = 0;
};

TEST(SafeWrite, ACancelBeforeTheRenameStopsTheWriteAndOneDuringItIsIgnored) {
  TableBuilder b(1);
  b.set_column_labels({std::string("c")});
  for (int i = 0; i < 300'000; ++i) b.column(0).append_text("row " + std::to_string(i));
  const Table big = std::move(b).build();

  using Step = CancellingOps::Step;
  const struct {
    Step step;
    bool saved;
  } cases[] = {{Step::CreateNew, false},
               {Step::SecondWrite, false},
               {Step::Close, false},
               {Step::Sync, false},
               {Step::Replace, true}};
  for (const auto& [step, saved] : cases) {
    SCOPED_TRACE(static_cast<int>(step));
    TempFolder dir;
    const auto target = dir / "out.csv";
    write_bytes(target, "previous content");
    // A request stays in the object, so each case needs a new one; otherwise the first cancel
    // would stop the cases after it.
    JobProgress progress;
    CancellingOps ops(step, progress);
    bool cancelled = false;
    try {
      write_file_safely(
          target, ops,
          [&](TempFile& temp) {
            // Both levels get the progress object: write_csv can stop between chunks, and
            // write_file_safely can stop at the steps that follow the body.
            write_csv(
                big, [&](std::string_view chunk) { temp.write(chunk); }, &progress);
          },
          &progress);
    } catch (const JobCancelled&) {
      cancelled = true;
    }
    EXPECT_EQ(cancelled, !saved);
    // During the rename the request is not even recorded: cancel_requested() stays false although
    // request_cancel() was called. The caller thus cannot take a saved file for a cancelled one.
    EXPECT_EQ(progress.cancel_requested(), !saved);
    EXPECT_EQ(read_bytes(target) == "previous content", !saved);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.csv"});
  }
}

TEST(SafeWrite, ReplacesTheTargetKeepingItsModeAndWritesThroughLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes and symbolic links";
#endif
  TempFolder dir;
  const auto target = dir / "out.csv";
  write_bytes(target, "old");
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
  // replacement that forgets to copy the mode shows up.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  // The link's text is relative and is resolved from the link's own folder. Renaming onto link.csv
  // itself would turn the link into a plain file and leave out.csv old, so the write has to follow
  // the link first.
  std::filesystem::create_symlink("out.csv", dir / "link.csv");
  FileOps ops;
  write_file_safely(dir / "link.csv", ops, [](TempFile& temp) { temp.write("new"); });
  EXPECT_EQ(read_bytes(target), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
  EXPECT_EQ(
      std::filesystem::status(target).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.csv", "out.csv"}));
}

TEST(SafeWrite, TemporaryNameCollisionsAreRetriedThenReported) {
  class TakenNames : public FileOps {
   public:
    explicit TakenNames(int taken) : taken_(taken) {}
    File create_new(const std::filesystem::path& path) override {
      // The counter goes up on each call, failed or not. With taken_ = 3 the calls numbered 0, 1
      // and 2 report EEXIST and the fourth creates the file, hence the 4 expected below.
      if (calls_++ < taken_) throw std::system_error(EEXIST, std::generic_category(), "taken");
      return FileOps::create_new(path);
    }
    int calls_ = 0;

   private:
    int taken_;
  };
  TempFolder dir;
  TakenNames some(3);
  write_file_safely(dir / "a.csv", some, [](TempFile& temp) { temp.write("a"); });
  EXPECT_EQ(read_bytes(dir / "a.csv"), "a");
  EXPECT_EQ(some.calls_, 4);

  TakenNames all(1000);
  EXPECT_THROW(write_file_safely(dir / "b.csv", all, [](TempFile& temp) { temp.write("b"); }), std::system_error);
  // The search for a free name ends after 16 attempts and passes the error on, so a folder that
  // refuses every name cannot hold the save in an endless loop.
  EXPECT_EQ(all.calls_, 16);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.csv"});
}

TEST(SafeWrite, ABodyFailurePassesUnchangedAndRemovesTheTemporaryFile) {
  TempFolder dir;
  FileOps ops;
  // The exception comes from the body, not from a file operation, so it keeps its type and is not
  // turned into a system_error with the path. The target did not exist before and must not appear
  // with partial content.
  EXPECT_THROW(write_file_safely(dir / "x.xlsx", ops,
                                 [](TempFile& temp) {
                                   temp.write("partial");
                                   throw RuntimeFailure("our own check");
                                 }),
               RuntimeFailure);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace sorvane
