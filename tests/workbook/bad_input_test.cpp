// Bad input never crashes or hangs: every damaged, hostile or unreadable
// workbook fails with a description of what is wrong.

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/errors.h"
#include "common/utf8_path.h"
#include "support/throws.h"
#include "table/workbook/workbook_reader.h"
#include "workbook_test_support.h"

namespace sorvane {
namespace {

using ::testing::HasSubstr;

// Reads a package of these members, from a file of its own.
void read_package(const std::vector<test::ZipMember>& members) {
  test::TempFolder dir;
  const auto path = dir / "bad.xlsx";
  test::write_zip(path, members);
  read_workbook(path);
}

void read_sheet(std::string_view sheet_data) { read_package(test::one_sheet(sheet_data).members()); }

const char* kHeaderRow = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c></row>)";

TEST(BadInput, NotAWorkbook) {
  test::TempFolder dir;
  // Excel 3.0 and 4.0 wrote bare BIFF streams (data/make_odd_records.py).
  for (const auto& [file, excel] : {std::pair{"biff3.xls", "Excel 3.0 の古い形式（BIFF3）"},
                                    std::pair{"biff4.xls", "Excel 4.0 の古い形式（BIFF4）"}}) {
    EXPECT_THROW_MESSAGE(read_workbook(std::filesystem::path(SORVANE_TEST_DATA) / file), RuntimeFailure,
                         std::string(excel) +
                             "のブックです。この形式は読めません。Excel または LibreOffice で開き、"
                             ".xlsx 形式で保存し直してから開いてください")
        << file;
  }
  test::write_bytes(dir / "text.xlsx", "a,b,c\n1,2,3\n");
  EXPECT_THROW_MESSAGE(read_workbook(dir / "text.xlsx"), RuntimeFailure, HasSubstr("Excelのブックではありません"));
  test::write_bytes(dir / "empty.xlsx", "");
  EXPECT_THROW_MESSAGE(read_workbook(dir / "empty.xlsx"), RuntimeFailure, "ファイルが空です");
  test::write_bytes(dir / "short.xls", "PK");
  EXPECT_THROW_MESSAGE(read_workbook(dir / "short.xls"), RuntimeFailure, HasSubstr("Excelのブックではありません"));
  // A zip that is no workbook, such as a word-processor document.
  EXPECT_THROW_MESSAGE(read_package({{"word/document.xml", "<document/>"}}), RuntimeFailure,
                       HasSubstr("ブックの本体（xl/workbook.xml）がありません"));
}

TEST(BadInput, TruncatedAndDamagedArchives) {
  test::TempFolder dir;
  std::string data(kHeaderRow);
  for (int r = 2; r < 3000; ++r)
    data += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
            std::to_string(r * 7919 % 10007) + "</v></c></row>";
  test::PackageLayout p = test::one_sheet(data);
  std::vector<test::ZipMember> members = p.members();
  // The sheet first, so that the middle of the file is its compressed data.
  std::rotate(members.begin(), members.begin() + 2, members.begin() + 3);
  test::write_zip(dir / "good.xlsx", members);
  const std::string good = test::read_bytes(dir / "good.xlsx");
  ASSERT_EQ(test::cells_of(read_workbook(dir / "good.xlsx")).size(), 2998u);

  for (std::size_t keep : {good.size() / 2, good.size() - 10, std::size_t{30}}) {
    test::write_bytes(dir / "cut.xlsx", good.substr(0, keep));
    EXPECT_THROW_MESSAGE(read_workbook(dir / "cut.xlsx"), RuntimeFailure,
                         HasSubstr("ファイルが壊れているか途中で切れています"));
  }
  std::string damaged = good;
  for (std::size_t i = damaged.size() * 2 / 5; i < damaged.size() * 2 / 5 + 64; ++i)
    damaged[i] = static_cast<char>(~damaged[i]);
  test::write_bytes(dir / "damaged.xlsx", damaged);
  EXPECT_THROW_MESSAGE(read_workbook(dir / "damaged.xlsx"), RuntimeFailure, HasSubstr("xl/worksheets/sheet1.xml"));
}

TEST(BadInput, APartStoredTwiceIsRefusedAsDamaged) {
  // data/make_duplicate_part.py: the sheet part twice, with other cells.
  EXPECT_THROW_MESSAGE(read_workbook(std::filesystem::path(SORVANE_TEST_DATA) / "duplicate_part.xlsx"), RuntimeFailure,
                       "ZIPアーカイブが壊れています（ブックの部品 xl/worksheets/sheet1.xml が 2 つあり、"
                       "どちらが正しいか決められません）。Excel または LibreOffice で開いて保存し直してください");
}

TEST(BadInput, MissingParts) {
  test::PackageLayout p = test::one_sheet(kHeaderRow);
  auto without = [&](const std::string& name) {
    std::vector<test::ZipMember> members = p.members();
    std::erase_if(members, [&](const test::ZipMember& m) { return m.name == name; });
    return members;
  };
  EXPECT_THROW_MESSAGE(read_package(without("xl/worksheets/sheet1.xml")), RuntimeFailure,
                       HasSubstr("最初のワークシートの部品 xl/worksheets/sheet1.xml がありません"));
  EXPECT_THROW_MESSAGE(read_package(without("xl/_rels/workbook.xml.rels")), RuntimeFailure,
                       HasSubstr("ワークシートがありません"));
  p.shared_strings = test::shared_strings("<si><t>x</t></si>");
  EXPECT_THROW_MESSAGE(read_package(without("xl/sharedStrings.xml")), RuntimeFailure,
                       HasSubstr("共有文字列の部品 xl/sharedStrings.xml がありません"));
  test::PackageLayout charts_only;
  charts_only.sheets.push_back({"<chartsheet/>", "", true});
  EXPECT_THROW_MESSAGE(read_package(charts_only.members()), RuntimeFailure,
                       HasSubstr("ブックにワークシートがありません"));
}

TEST(BadInput, MalformedXml) {
  EXPECT_THROW_MESSAGE(read_sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), RuntimeFailure,
                       HasSubstr("xl/worksheets/sheet1.xml のXMLが壊れています"));
  EXPECT_THROW_MESSAGE(read_sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&undefined;</t></is></c></row>"),
                       RuntimeFailure, HasSubstr("のXMLが壊れています"));
  test::PackageLayout p = test::one_sheet(kHeaderRow);
  p.shared_strings = "<sst><si><t>unclosed</si></sst>";
  EXPECT_THROW_MESSAGE(read_package(p.members()), RuntimeFailure,
                       HasSubstr("xl/sharedStrings.xml のXMLが壊れています"));
  std::vector<test::ZipMember> members = test::one_sheet(kHeaderRow).members();
  for (auto& m : members)
    if (m.name == "xl/workbook.xml") m.data = "\xff\xfe not xml";
  EXPECT_THROW_MESSAGE(read_package(members), RuntimeFailure, HasSubstr("xl/workbook.xml のXMLが壊れています"));
}

TEST(BadInput, DeepNestingIsRefused) {
  // Compresses to almost nothing and would make the parser hold every open element.
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  EXPECT_THROW_MESSAGE(read_sheet(nested), RuntimeFailure,
                       HasSubstr("xl/worksheets/sheet1.xml: 要素の入れ子が深すぎます（256 段まで）"));
}

TEST(BadInput, DocumentTypesAndEntitiesAreRefused) {
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";
  const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>";
  for (const std::string& prolog : {laughs, external}) {
    test::PackageLayout p = test::one_sheet(kHeaderRow);
    p.sheets[0].xml = prolog +
                      "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
                      "t=\"inlineStr\"><is><t>&lol3;&xxe;</t></is></c></row></sheetData></worksheet>";
    EXPECT_THROW_MESSAGE(read_package(p.members()), RuntimeFailure,
                         HasSubstr("xl/worksheets/sheet1.xml: 文書型宣言（DOCTYPE）を含むため読み込みません"));
    p = test::one_sheet(kHeaderRow);
    p.shared_strings = prolog + "<sst><si><t>&lol3;</t></si></sst>";
    EXPECT_THROW_MESSAGE(read_package(p.members()), RuntimeFailure,
                         HasSubstr("xl/sharedStrings.xml: 文書型宣言（DOCTYPE）"));
  }
}

// Sets the uncompressed size that the local header and the central directory
// record of `member` declare.
void declare_size(const std::filesystem::path& path, const std::string& member, std::uint32_t size) {
  std::string zip = test::read_bytes(path);
  auto patch = [&](const char* signature, std::size_t size_at, std::size_t name_length_at, std::size_t name_at) {
    for (std::size_t i = zip.find(signature); i != std::string::npos; i = zip.find(signature, i + 1)) {
      std::uint16_t name_length = 0;
      std::memcpy(&name_length, &zip[i + name_length_at], 2);
      if (zip.compare(i + name_at, name_length, member) == 0) std::memcpy(&zip[i + size_at], &size, 4);
    }
  };
  patch("PK\x03\x04", 22, 26, 30);
  patch("PK\x01\x02", 24, 28, 46);
  test::write_bytes(path, zip);
}

TEST(BadInput, ZipBombs) {
  test::TempFolder dir;
  const auto path = dir / "bomb.xlsx";
  std::string rows(kHeaderRow);
  for (int r = 2; r < 200; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c></row>";
  test::write_zip(path, test::one_sheet(rows).members());
  ASSERT_NO_THROW(read_workbook(path));

  declare_size(path, "xl/worksheets/sheet1.xml", 0xFFFFFF00u);  // declares 4 GiB
  EXPECT_THROW_MESSAGE(
      read_workbook(path), RuntimeFailure,
      HasSubstr(
          "xl/worksheets/sheet1.xml の展開後のサイズ（4294967040 バイト）がファイルの大きさに比べて大きすぎます"));

  test::write_zip(path, test::one_sheet(rows).members());
  declare_size(path, "xl/worksheets/sheet1.xml", 100);  // inflates past what it declares
  EXPECT_THROW_MESSAGE(read_workbook(path), RuntimeFailure,
                       HasSubstr("xl/worksheets/sheet1.xml が記録された大きさを超えています"));

  // Honest sizes, each below the limit, together 260 MB from a few hundred
  // kilobytes: the shared strings take their part of the budget first.
  test::PackageLayout p = test::one_sheet(kHeaderRow);
  p.sheets[0].xml.insert(p.sheets[0].xml.find("<sheetData>"), std::size_t{130} << 20, ' ');
  p.shared_strings = test::shared_strings(std::string(std::size_t{130} << 20, ' '));
  test::write_zip(path, p.members(), 1);
  EXPECT_LT(std::filesystem::file_size(path), std::uintmax_t{4} << 20);
  EXPECT_THROW_MESSAGE(
      read_workbook(path), RuntimeFailure,
      HasSubstr("xl/worksheets/sheet1.xml の展開後のサイズ（" + std::to_string(p.sheets[0].xml.size()) +
                " バイト）がファイルの大きさに比べて大きすぎます"));
}

TEST(BadInput, EncryptedWorkbooks) {
  const std::string message = "パスワードで保護されたブックは読み込めません。Excelで保護を解除して保存し直してください";
  EXPECT_THROW_MESSAGE(read_workbook(std::filesystem::path(SORVANE_TEST_DATA) / "encrypted.xlsx"), RuntimeFailure,
                       message);
  EXPECT_THROW_MESSAGE(read_workbook(std::filesystem::path(SORVANE_TEST_DATA) / "encrypted.xls"), RuntimeFailure,
                       message);
  // A zip whose members carry zip encryption.
  test::TempFolder dir;
  const auto path = dir / "zipcrypto.xlsx";
  const std::vector<test::ZipMember> members = test::one_sheet(kHeaderRow).members();
  int error = 0;
  zip_t* z = zip_open(utf8_path(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& m : members) {
    const zip_int64_t i = zip_file_add(z, m.name.c_str(), zip_source_buffer(z, m.data.data(), m.data.size(), 0), 0);
    ASSERT_GE(i, 0);
    ASSERT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), ZIP_EM_AES_256, "secret"), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
  EXPECT_THROW_MESSAGE(read_workbook(path), RuntimeFailure, HasSubstr("が暗号化されていて読めません"));
}

TEST(BadInput, ImpossibleCells) {
  const struct {
    const char* sheet_data;
    const char* message;
  } cases[] = {
      {R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "セル A1 の共有文字列の番号が不正です: 0"},
      {R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)", "セル A1 の共有文字列の番号が不正です: -1"},
      {R"(<row r="1"><c r="B1"><v>1,5</v></c></row>)", "セル B1 の数値が不正です: 1,5"},
      {R"(<row r="1"><c r="A1" t="b"><v>yes</v></c></row>)", "セル A1 の真偽値が不正です: yes"},
      {R"(<row r="1"><c r="A1" t="d"><v>05/03/2024</v></c></row>)", "セル A1 の日付が不正です: 05/03/2024"},
      {R"(<row r="1"><c r="1A"><v>1</v></c></row>)", "セル参照が不正です: 1A"},
      {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "セル参照が不正です: XFE1"},
      {R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)", "セル参照が不正です: A1048577"},
      {R"(<row r="0"><c><v>1</v></c></row>)", "行番号が不正です: 0"},
      {R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>2</v></c></row>)",
       "セルの並びが不正です（A1 が B1 の後にあります）"},
      {R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="1"><c r="A1"><v>2</v></c></row>)",
       "セルの並びが不正です（A1 が A2 の後にあります）"},
      {R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFD1"><v>1</v></c></row><row r="1048576"><c r="A1048576"><v>1</v></c></row>)",
       "ワークシートの使用範囲がセルの数に比べて大きすぎます"},
  };
  for (const auto& c : cases) EXPECT_THROW_MESSAGE(read_sheet(c.sheet_data), RuntimeFailure, HasSubstr(c.message));
}

TEST(BadInput, FilesThatCannotBeRead) {
  test::TempFolder dir;
  try {
    read_workbook(dir / "deleted.xlsx");
    ADD_FAILURE() << "no failure";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    EXPECT_THAT(e.what(), HasSubstr("deleted.xlsx"));
  }
  std::filesystem::create_directory(dir / "folder.xlsx");
  EXPECT_THROW(read_workbook(dir / "folder.xlsx"), std::system_error);
}

}  // namespace
}  // namespace sorvane
