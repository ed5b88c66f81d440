// Saving text tables in a chosen format: the input's own format read back
// byte for byte, named encodings and separators, characters an encoding
// cannot hold, and the names the formats go by.

#include "files/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/errors.h"
#include "files/data_io.h"
#include "saving_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "support/throws.h"
#include "text/decode.h"
#include "text/encode.h"

namespace sorvane {
namespace {

using test::read_bytes;
using test::TempFolder;
using test::text_table;

std::string in(std::string_view text, Encoding encoding) { return encode_text(text, encoding).value(); }

const TextOutputFormat kSameFormat{.same_as_input = true};

// A file our writer would write the same way (minimal quoting) comes back
// byte for byte when every row is kept, in each encoding, separator and
// line end, with its mark exactly when it had one.
TEST(SameFormat, WritesEveryKeptFileBackByteForByte) {
  struct Case {
    const char* name;
    std::string bytes;
    TextFileFormat format;
  };
  const std::string table = "支店\t県\t売上\r\n梅田\t大阪府\t300\r\n\"a\tb\"\t①\t\"x\"\"y\"\r\n髙島屋\t\t5\r\n";
  const Case cases[] = {
      {"cp932 tab CRLF", in(table, Encoding::Cp932), {Encoding::Cp932, false, '\t', LineEnd::CrLf, true}},
      {"utf-8 mark comma CRLF",
       "\xEF\xBB\xBF"
       "a,b\r\n\"1,5\",東京\r\n",
       {Encoding::Utf8, true, ',', LineEnd::CrLf, true}},
      {"utf-8 semicolon LF, no final line end",
       "a;b\n\"1;5\";1,5\n\"two\nlines\";x",
       {Encoding::Utf8, false, ';', LineEnd::Lf, false}},
      {"utf-8 CR", "a,b\r1,2\r", {Encoding::Utf8, false, ',', LineEnd::Cr, true}},
      {"utf-16 LE mark tab",
       "\xFF\xFE" + in("名前\t値\r\n𠮷\t1\r\n", Encoding::Utf16Le),
       {Encoding::Utf16Le, true, '\t', LineEnd::CrLf, true}},
      {"utf-16 BE mark comma LF",
       "\xFE\xFF" + in("名前,値\n東京,1\n", Encoding::Utf16Be),
       {Encoding::Utf16Be, true, ',', LineEnd::Lf, true}},
      {"euc-jp comma LF",
       in("氏名,住所\n山田,東京都\n丂,x\n", Encoding::EucJp),
       {Encoding::EucJp, false, ',', LineEnd::Lf, true}},
      {"iso-2022-jp comma CRLF",
       in("氏名,住所\r\n山田,東京都\r\n鈴木,大阪\r\n", Encoding::Iso2022Jp),
       {Encoding::Iso2022Jp, false, ',', LineEnd::CrLf, true}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const std::filesystem::path input = dir.write("in.txt", c.bytes);
    const LoadResult loaded = load_table_file(input);
    ASSERT_TRUE(loaded.text_format) << c.name;
    EXPECT_EQ(*loaded.text_format, c.format) << c.name;
    const std::filesystem::path output = dir / "out.txt";
    save_dataframe(loaded.table, output, "csv", input, nullptr,
                   {.text_format = resolve_csv_format(kSameFormat, loaded.text_format)});
    EXPECT_EQ(test::to_hex(read_bytes(output)), test::to_hex(c.bytes)) << c.name;
  }
}

// Kept rows only, in the input's format; cp932 duplicates come out as
// Windows writes them (FB FC for 髙, which the input had as Python's ED/EE).
TEST(SameFormat, FilteredRowsKeepTheFormat) {
  TempFolder dir;
  const std::string nec_selected = "\xEE\xE0";  // 髙 in the NEC-selected rows
  const std::filesystem::path input =
      dir.write("in.tsv", in("a\tb\r\n", Encoding::Cp932) + nec_selected + in("\t1\r\n東京\t2\r\n", Encoding::Cp932));
  const LoadResult loaded = load_table_file(input);
  ASSERT_EQ(loaded.table.cell(0, 0).as_text(), "髙");
  const std::filesystem::path output = dir / "out.tsv";
  const Table kept = text_table({"a", "b"}, {{"髙", "1"}});
  save_dataframe(kept, output, "csv", input, nullptr,
                 {.text_format = resolve_csv_format(kSameFormat, loaded.text_format)});
  EXPECT_EQ(read_bytes(output), "a\tb\r\n\xFB\xFC\t1\r\n");
}

// The named formats: quoting follows the separator, the mark only where
// asked; a large table (written on two threads, in many buffers) reads
// back as the UTF-8 one in every encoding.
TEST(NamedFormat, SeparatorsMarksAndEncodings) {
  const Table t = text_table({"名前", "値"}, {{"1,5", "a;b"}, {"x\ty", "東京"}});
  const auto written = [&](const TextOutputFormat& format) {
    TempFolder dir;
    save_dataframe(t, dir / "out.csv", "csv", std::nullopt, nullptr,
                   {.text_format = resolve_csv_format(format, std::nullopt)});
    return read_bytes(dir / "out.csv");
  };
  EXPECT_EQ(written({}), "\xEF\xBB\xBF名前,値\r\n\"1,5\",a;b\r\nx\ty,東京\r\n");
  EXPECT_EQ(written({"utf-8", ';'}), "名前;値\r\n1,5;\"a;b\"\r\nx\ty;東京\r\n");
  EXPECT_EQ(written({"utf-8", '\t'}), "名前\t値\r\n1,5\ta;b\r\n\"x\ty\"\t東京\r\n");
  EXPECT_EQ(written({"utf-16", ','}), "\xFF\xFE" + in("名前,値\r\n\"1,5\",a;b\r\nx\ty,東京\r\n", Encoding::Utf16Le));
  EXPECT_EQ(written({"cp932", ','}), in("名前,値\r\n\"1,5\",a;b\r\nx\ty,東京\r\n", Encoding::Cp932));

  TableBuilder b(2);
  b.set_column_labels({Value(std::string("番号")), Value(std::string("名前"))});
  for (int r = 0; r < 150000; ++r) {
    b.column(0).append_text(std::to_string(r));
    b.column(1).append_text(r % 3 ? "山田 太郎" : "ﾔﾏﾀﾞ,様");
  }
  const Table big = std::move(b).build();
  TempFolder dir;
  save_dataframe(big, dir / "utf8.csv", "csv", std::nullopt, nullptr,
                 {.text_format = resolve_csv_format({"utf-8", ','}, {})});
  const std::string expected = read_bytes(dir / "utf8.csv");
  for (const char* name : {"cp932", "euc-jp", "utf-16be", "shift_jis"}) {
    save_dataframe(big, dir / "out.csv", "csv", std::nullopt, nullptr,
                   {.text_format = resolve_csv_format({name, ','}, {})});
    EXPECT_TRUE(decode(read_bytes(dir / "out.csv"), name) == expected) << name;
  }
}

// A character the encoding cannot hold fails the save before the target
// exists (also on the two-thread path), naming the first with its line in
// the file (line breaks in cells counted) and column, and counting the rest.
TEST(Unencodable, FailsNamingTheFirstAndLeavesNoFile) {
  struct Case {
    Table table;
    const char* encoding;
    std::string message;
  };
  TableBuilder big(1);
  big.set_column_labels({Value(std::string("名前"))});
  for (int r = 0; r < 100000; ++r) big.column(0).append_text(r == 99998 ? "😀" : "東京");
  Case cases[] = {
      {text_table({"名前", "県"}, {{"山田", "東京"}, {"𠮷野", "𠮷"}, {"x", "𠮷"}}), "cp932",
       "保存できません: 「𠮷」（3 行目 1 列目）は Shift_JIS (Windows) で表せません（ほか 2 か所）。UTF-8 "
       "で保存してください。"},
      {text_table({"名前", "備考"}, {{"a", "二行\nの😀"}}), "euc-jp",
       "保存できません: 「😀」（3 行目 2 列目）は EUC-JP で表せません。UTF-8 で保存してください。"},
      {text_table({"¥"}, {{"a"}}), "shift_jis",
       "保存できません: 「¥」（1 行目 1 列目）は Shift_JIS で表せません。UTF-8 で保存してください。"},
      {text_table({"a"}, {{"\x1B"}}), "iso-2022-jp",
       "保存できません: 「U+001B」（2 行目 1 列目）は JIS (ISO-2022-JP) で表せません。UTF-8 で保存してください。"},
      {std::move(big).build(), "euc-jp",
       "保存できません: 「😀」（100,000 行目 1 列目）は EUC-JP で表せません。UTF-8 で保存してください。"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    EXPECT_THROW_MESSAGE(save_dataframe(c.table, dir / "out.csv", "csv", std::nullopt, nullptr,
                                        {.text_format = resolve_csv_format({c.encoding, ','}, {})}),
                         UnencodableTextFailure, c.message);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.encoding;
  }
  // A file already at the target stays as it was.
  TempFolder dir;
  const std::filesystem::path target = dir.write("out.csv", "before");
  EXPECT_THROW(save_dataframe(cases[0].table, target, "csv", std::nullopt, nullptr,
                              {.text_format = resolve_csv_format({"cp932", ','}, {})}),
               UnencodableTextFailure);
  EXPECT_EQ(read_bytes(target), "before");
}

// A table read as cp932 holds Windows' ～－∥￠￡￢; saved as EUC-JP or
// ISO-2022-JP they are written in the codes those encodings have for the
// same symbols, as a file read as EUC-JP would hold them.
TEST(Unencodable, WindowsSymbolsSaveAsTheirJisCounterparts) {
  const Table table = text_table({"品名", "範囲"}, {{"Ａ", "10～20"}, {"B", "－∥￠￡￢"}});
  const std::string jis_text = "品名,範囲\r\nＡ,10〜20\r\nB,−‖¢£¬\r\n";
  for (const char* encoding : {"euc-jp", "iso-2022-jp", "shift_jis"}) {
    TempFolder dir;
    save_dataframe(table, dir / "out.csv", "csv", std::nullopt, nullptr,
                   {.text_format = resolve_csv_format({encoding, ','}, {})});
    EXPECT_EQ(read_bytes(dir / "out.csv"), encode_text(jis_text, encoding_by_name(encoding)->encoding).value())
        << encoding;
  }
}

TEST(OutputFormatNames, ParseAndPrint) {
  EXPECT_EQ(parse_text_output_format({}, {}, false), TextOutputFormat{});
  const TextOutputFormat cp932_tab = parse_text_output_format("cp932", "tab", false);
  EXPECT_EQ(cp932_tab, (TextOutputFormat{"cp932", '\t', false}));
  EXPECT_EQ(text_output_arguments(cp932_tab), (std::vector<std::string>{"--encoding", "cp932", "--separator", "tab"}));
  EXPECT_EQ(text_output_arguments(kSameFormat), std::vector<std::string>{"--same-format"});
  EXPECT_TRUE(text_output_arguments({}).empty());
  EXPECT_EQ(parse_text_output_format({}, "semicolon", false).separator, ';');
  EXPECT_THROW_MESSAGE(parse_text_output_format("latin-1", {}, false), InvalidArgument,
                       "文字コード「latin-1」では保存できません。utf-8-sig、utf-8、utf-16、utf-16le、utf-16be、"
                       "cp932、shift_jis、euc-jp、iso-2022-jp のどれかを指定してください。");
  EXPECT_THROW_MESSAGE(parse_text_output_format({}, "pipe", false), InvalidArgument,
                       "区切り文字「pipe」は使えません。comma、tab、semicolon のどれかを指定してください。");
  EXPECT_THROW(parse_text_output_format("cp932", {}, true), InvalidArgument);

  EXPECT_EQ(encoding_display_name("utf-8-sig"), "UTF-8 (BOM付き)");
  EXPECT_EQ(encoding_display_name("cp932"), "Shift_JIS (Windows)");
  EXPECT_EQ(encoding_display_name("utf-16"), "UTF-16");
  // The names the window's file line gives the same encodings.
  EXPECT_EQ(encoding_display_name("utf-16le"), "UTF-16 LE");
  EXPECT_EQ(encoding_display_name("utf-16be"), "UTF-16 BE");
  EXPECT_EQ(encoding_display_name("iso-2022-jp"), "JIS (ISO-2022-JP)");
  EXPECT_EQ(format_display_name(resolve_csv_format({"utf-8", '\t'}, {})), "UTF-8・タブ区切り");
}

TEST(OutputFormatNames, NameFollowsTheSeparator) {
  const std::tuple<const char*, char, const char*> cases[] = {
      {"伝票_filtered.tsv", ',', "伝票_filtered.csv"},  {"売上_filtered.csv", '\t', "売上_filtered.tsv"},
      {"売上_filtered.CSV", '\t', "売上_filtered.TSV"}, {"売上_filtered.csv", ';', "売上_filtered.csv"},
      {"メモ_filtered.txt", '\t', "メモ_filtered.txt"}, {"名前なし", '\t', "名前なし"},
  };
  for (const auto& [name, separator, expected] : cases) EXPECT_EQ(name_for_separator(name, separator), expected);
}

}  // namespace
}  // namespace sorvane
