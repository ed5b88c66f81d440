// The BIFF records of a workbook stream, written here record by record, for
// the faults and rules that need no container around them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/errors.h"
#include "support/throws.h"
#include "table/workbook/readers.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

using test::Cells;
using test::cells_of;
using ::testing::HasSubstr;

std::string le(std::uint64_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string record(std::uint16_t type, const std::string& body) { return le(type, 2) + le(body.size(), 2) + body; }

std::string bof(std::uint16_t substream, std::uint16_t version = 0x0600) {
  return record(0x0809, le(version, 2) + le(substream, 2) + std::string(12, '\0'));
}
const std::string kEof = record(0x000A, "");

std::string cell(std::uint16_t row, std::uint16_t column) { return le(row, 2) + le(column, 2) + le(0, 2); }
std::string label(std::uint16_t row, std::uint16_t column, const std::string& latin) {
  return record(0x0204, cell(row, column) + le(latin.size(), 2) + '\0' + latin);
}
std::string number(std::uint16_t row, std::uint16_t column, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return record(0x0203, cell(row, column) + le(bits, 8));
}

// A workbook stream: globals (with `extra` records), then the sheets, each
// given as its records between BOF and EOF with its BOUNDSHEET type.
struct Sheet {
  std::uint8_t type;
  std::uint16_t substream;
  std::string records;
};
std::string workbook(std::initializer_list<Sheet> sheets, const std::string& extra = "") {
  std::string globals = bof(0x0005) + extra;
  std::size_t offset = globals.size() + sheets.size() * (4 + 9) + kEof.size();
  for (const Sheet& s : sheets) {
    globals += record(0x0085, le(offset, 4) + '\0' + static_cast<char>(s.type) + std::string("\1\0S", 3));
    offset += bof(s.substream).size() + s.records.size() + kEof.size();
  }
  globals += kEof;
  for (const Sheet& s : sheets) globals += bof(s.substream) + s.records + kEof;
  return globals;
}

const std::string kHeader = label(0, 0, "a");

TEST(XlsStream, FirstWorksheetInWorkbookOrder) {
  // A chart sheet, a dialog sheet (a worksheet whose WSBOOL says dialog), then two worksheets.
  const std::string stream = workbook({{2, 0x0020, number(0, 0, 1)},
                                       {0, 0x0010, record(0x0081, le(0x0010, 2)) + label(0, 0, "dialog")},
                                       {0, 0x0010, kHeader + number(1, 0, 2)},
                                       {0, 0x0010, kHeader + number(1, 0, 3)}});
  EXPECT_EQ(cells_of(workbook::read_xls_stream(stream)), (Cells{{"2"}}));
}

TEST(XlsStream, FaultsNameTheirPlace) {
  const std::string sst_one = record(0x00FC, le(1, 4) + le(1, 4) + le(1, 2) + '\0' + "x");
  const struct {
    std::string stream;
    const char* message;
  } cases[] = {
      {workbook({{2, 0x0020, ""}, {1, 0x0040, ""}}), "ブックにワークシートがありません"},
      {workbook({{0, 0x0010, kHeader + record(0x00FD, cell(1, 0) + le(5, 4))}}, sst_one),
       "セル A2 の共有文字列の番号（5）が範囲外です"},
      {workbook({{0, 0x0010, kHeader + record(0x0205, cell(1, 1) + "\x55\x01")}}),
       "セル B2 のエラー値（85）が不正です"},
      {workbook({{0, 0x0010, kHeader + record(0x0203, cell(1, 0) + "1234")}}), "レコード NUMBER（位置 "},
      {workbook({{0, 0x0010, kHeader}}, record(0x002F, std::string(6, '\0'))),
       "パスワードで保護されたブックは読み込めません。Excelで保護を解除して保存し直してください"},
      {workbook({{0, 0x0010, kHeader}},
                record(0x00FC, le(2, 4) + le(2, 4) + le(1, 2) + '\0' + "x" + le(9, 2) + '\0' + "abc")),
       "共有文字列の表（SST）が途中で切れています"},
      {workbook({{0, 0x0010, kHeader + record(0x0204, cell(1, 0) + le(50, 2) + '\0' + "short")}}),
       "セル A2 の文字列が途中で切れています"},
      {record(0x0409, std::string(6, '\0')),
       "Excel 4.0 以前の古い形式のブックは読めません。Excel または LibreOffice で開き、.xlsx "
       "形式で保存し直してから開いてください"},
      {bof(0x0005, 0x0400), "対応していない BIFF の版のブックです（0x0400）"},
      {bof(0x0005) + record(0x0085, le(4000, 4) + std::string("\0\0\1\0S", 5)) + kEof,
       "シートの位置（4000）にシートの始まり（BOF）がありません"},
      {bof(0x0005) + std::string("\x85\x00\xFF\x00", 4),
       "ブックのデータが途中で切れています（レコード BOUNDSHEET（位置 20） の長さ 255 バイト"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW_MESSAGE(workbook::read_xls_stream(c.stream), RuntimeFailure, HasSubstr(c.message));
  }
}

// Sheets that point at one long dialog sheet would have it read once each:
// reading stops once twice the stream has been read.
TEST(XlsStream, OverlappingSheetsStayLinear) {
  std::string dialog = bof(0x0010);
  for (int i = 0; i < 1000; ++i) dialog += label(0, 0, "x");
  dialog += record(0x0081, le(0x0010, 2)) + kEof;
  std::string globals = bof(0x0005);
  const std::size_t offset = globals.size() + 3 * (4 + 9) + kEof.size();
  for (int i = 0; i < 3; ++i) globals += record(0x0085, le(offset, 4) + std::string("\0\0\1\0S", 5));
  EXPECT_THROW_MESSAGE(workbook::read_xls_stream(globals + kEof + dialog), RuntimeFailure,
                       HasSubstr("シートの位置が不正です"));
}

TEST(XlsStream, Biff5CodePages) {
  const auto biff5 = [](std::uint16_t code_page, const std::string& bytes) {
    const std::string sheet = record(0x0204, cell(0, 0) + le(bytes.size(), 2) + bytes);
    std::string globals = bof(0x0005, 0x0500) + record(0x0042, le(code_page, 2));
    const std::size_t offset = globals.size() + 4 + 8 + kEof.size();
    globals += record(0x0085, le(offset, 4) + std::string("\0\0\1S", 4)) + kEof;
    return globals + bof(0x0010, 0x0500) + sheet + kEof;
  };
  const auto header = [](const std::string& stream) {
    return test::labels_of(workbook::read_xls_stream(stream)).at(0);
  };
  EXPECT_EQ(header(biff5(1252, "caf\xE9 \x80")), "café €");
  EXPECT_EQ(header(biff5(932, "\x93\x8C\x8B\x9E")), "東京");
  EXPECT_EQ(header(biff5(10000, "plain")), "plain");  // ASCII reads in any code page
  EXPECT_THROW_MESSAGE(workbook::read_xls_stream(biff5(10000, "caf\x8E")), RuntimeFailure,
                       HasSubstr("コードページ 10000"));
  EXPECT_THROW_MESSAGE(workbook::read_xls_stream(biff5(932, "\x93")), RuntimeFailure, HasSubstr("コードページ 932"));
}

}  // namespace
}  // namespace sorvane
