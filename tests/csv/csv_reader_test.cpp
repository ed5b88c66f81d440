/*
 * Checks how separated text becomes a table, either in one step with read_csv or in two with
 * parse_csv and into_table, where the text stays as it is until a parse is accepted. Fixed cases
 * pin labels, cells and exact messages. Seeded random texts then compare parses on several threads
 * with a single-threaded one, which serves as the reference. Setting parallel_min_bytes low lets
 * even short texts take the parallel path.
 */
#include "table/csv/csv_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "common/errors.h"
#include "support/table_text.h"
#include "support/throws.h"

namespace sorvane {
namespace {

using test::Cells;
using test::cells_of;
using test::labels_of;
using test::NA;

// One text and the table expected from it. cells holds one inner list per record, with NA where
// the cell must be missing.
struct ReadCase {
  const char* name;
  std::string text;
  char separator;
  std::vector<std::string> labels;
  Cells cells;
};

TEST(CsvReader, ReadsTextExactlyAsWritten) {
  // A quote has meaning only at the start of a field. In "a"b"c" the quoted part ends after a and
  // the rest is plain text, giving ab"c", while in 5"10 the quote is just a character. An empty
  // line is skipped, but a line holding only "" is a record whose single field is missing.
  const ReadCase cases[] = {
      {"plain", "a,b\n1,2\n", ',', {"a", "b"}, {{"1", "2"}}},
      {"no final line break", "a,b\n1,2", ',', {"a", "b"}, {{"1", "2"}}},
      {"no inference, no markers",
       "code,zip,n,na,null,nan,date,b\n001234,0600000,1.0,NA,NULL,nan,2024-01-01,TRUE\n",
       ',',
       {"code", "zip", "n", "na", "null", "nan", "date", "b"},
       {{"001234", "0600000", "1.0", "NA", "NULL", "nan", "2024-01-01", "TRUE"}}},
      {"spaces kept", "a,b\n 1 , x\n", ',', {"a", "b"}, {{" 1 ", " x"}}},
      {"only empty is missing", "a,b,c\n\"\",, \n", ',', {"a", "b", "c"}, {{NA, NA, " "}}},
      {"quoted separator and quotes",
       "a,b\n\"x,y\",\"he said \"\"hi\"\"\"\n",
       ',',
       {"a", "b"},
       {{"x,y", "he said \"hi\""}}},
      {"quoted line breaks", "a,b\n\"l1\nl2\",\"l3\r\nl4\rl5\"\n", ',', {"a", "b"}, {{"l1\nl2", "l3\r\nl4\rl5"}}},
      {"lone quote in unquoted field", "a,b\n5\"10,x\"y\"\n", ',', {"a", "b"}, {{"5\"10", "x\"y\""}}},
      {"text after closing quote", "a,b\n\"ab\"cd,\"a\"b\"c\"\n", ',', {"a", "b"}, {{"abcd", "ab\"c\""}}},
      {"CRLF", "a,b\r\n1,2\r\n3,4", ',', {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
      {"CR", "a,b\r1,2\r3,4\r", ',', {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
      {"empty lines skipped", "\n\r\na,b\n\n1,2\r\n\r\n\n3,4\n\n", ',', {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
      {"separators only", "a,b,c\n,,\n", ',', {"a", "b", "c"}, {{NA, NA, NA}}},
      {"short records padded",
       "a,b,c\n1\n1,2\n\"\"\n",
       ',',
       {"a", "b", "c"},
       {{"1", NA, NA}, {"1", "2", NA}, {NA, NA, NA}}},
      {"labels exact",
       "a,,a,\"\",\" a \"\"q\"\"\"\n1,2,3,4,5\n",
       ',',
       {"a", "", "a", "", " a \"q\""},
       {{"1", "2", "3", "4", "5"}}},
      {"header only", "a,b\n", ',', {"a", "b"}, {}},
      {"header only, no line break", "a;b", ';', {"a", "b"}, {}},
      {"tab", "名前\t住所\n山田\t東京都, 千代田区\n", '\t', {"名前", "住所"}, {{"山田", "東京都, 千代田区"}}},
      {"semicolon", "a;b\n1,5;2,25\n", ';', {"a", "b"}, {{"1,5", "2,25"}}},
      {"other separators are text", "a,b\n1;2\t3,4\n", ',', {"a", "b"}, {{"1;2\t3", "4"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Table t = read_csv(c.text, {.separator = c.separator});
    EXPECT_EQ(labels_of(t), c.labels);
    EXPECT_EQ(cells_of(t), c.cells);
  }
}

TEST(CsvReader, StartsAtTheGivenByte) {
  // Byte 3 is the first one after the UTF-8 byte order mark, so the first label is plain id.
  const Table t = read_csv("\xEF\xBB\xBFid,x\n1,2\n", {}, 3);
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"id", "x"}));
  EXPECT_EQ(cells_of(t), (Cells{{"1", "2"}}));
}

TEST(CsvReader, MalformedInputNamesTheLine) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "列が見つかりません（データのないファイルです）"},
      {"\n\r\n\r", "列が見つかりません（データのないファイルです）"},
      {"a,b\n1,2,3\n", "2 行目の項目が見出しより多くなっています（見出し 2 項目、この行 3 項目）。"},
      {"a,b\r\n\"x\r\ny\",1\r\n\r\n1,\"2,\",\"3\"\"\",x\n",
       "5 行目の項目が見出しより多くなっています（見出し 2 項目、この行 4 項目）。"},
      {"a\r\r,x\n", "3 行目の項目が見出しより多くなっています（見出し 1 項目、この行 2 項目）。"},
      // Empty surplus fields are dropped only when all of them are empty.
      {"a,b\n1,2,,x,\n", "2 行目の項目が見出しより多くなっています（見出し 2 項目、この行 5 項目）。"},
      {"a,b\n1,2,\"\"\n", "2 行目の項目が見出しより多くなっています（見出し 2 項目、この行 3 項目）。"},
      {"a,b\n1,\"abc\n2,3\n", "2 行目の引用符（\"）で始まる項目が閉じられていません。"},
      {"\"a,b\n1,2\n", "1 行目の引用符（\"）で始まる項目が閉じられていません。"},
      {"a,b\n1,\"x\"\"\n", "2 行目の引用符（\"）で始まる項目が閉じられていません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THROW_MESSAGE((void)parse_csv(c.text), RuntimeFailure, c.message);
  }
}

TEST(CsvReader, EmptySurplusFieldsAreDropped) {
  // Trailing separators on every record (a common export form), a record
  // of separators only, CRLF and CR endings, and a last record without one.
  const Table t = read_csv("a,b\n1,2,\r\n3,,,,\r,,,\n5,6,");
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"a", "b"}));
  // Surplus is counted after the two header columns: 3,,,, keeps 3 and one missing cell and drops
  // three empty fields, and the record of separators alone still counts as a row.
  EXPECT_EQ(cells_of(t), (Cells{{"1", "2"}, {"3", NA}, {NA, NA}, {"5", "6"}}));
  // Tab-separated too, in a parallel parse.
  std::string tsv = "a\tb\n";
  // Six bytes a line make about 18,000 bytes, well over the 1,000 that the next call sets as its
  // parallel minimum.
  for (int i = 0; i < 3000; ++i) tsv += "x\ty\t\t\n";
  const Table big = read_csv(tsv, {.separator = '\t', .parallel_min_bytes = 1000, .threads = 3});
  EXPECT_EQ(big.row_count(), 3000u);
  EXPECT_EQ(big.column_count(), 2u);
}

TEST(CsvReader, PaddingOfShortRecordsIsBoundedByTheText) {
  // A wide header over many one-field lines would need a cell a column per
  // line; beyond eight cells a text byte (and a floor for small texts) the
  // parse stops, serially and in parallel, as no other separator mends it.
  std::string header;
  for (int c = 0; c < 2000; ++c) header += (c ? ",c" : "c") + std::to_string(c);
  std::string text = header + "\n";
  // 5,000 one-field lines under 2,000 columns would need 10,000,000 cells. The text has 20,890
  // bytes, so eight cells a byte allow only 167,120.
  for (int i = 0; i < 5000; ++i) text += "x\n";
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    EXPECT_THROW_MESSAGE(((void)parse_csv(text, {.parallel_min_bytes = 1000, .threads = threads})), ResourceFailure,
                         ::testing::HasSubstr("見出し（2,000 列）より項目の少ない行が多く"));
  }
  // Ragged records within the bound load, padded.
  const Table ragged = read_csv(header + "\n" + "x\n" + "y,z\n");
  EXPECT_EQ(ragged.row_count(), 2u);
  // Column 1999 is the last one and row 1 the second record, so this cell exists only through
  // padding.
  EXPECT_TRUE(ragged.cell(1999, 1).is_missing());
}

TEST(CsvReader, TextIsLeftUntouchedUntilAParseIsAccepted) {
  const std::string text = "a;b,c\n\"x;\"\"y\",\"1;2\"\n";
  const std::string before = text;
  // Both separators give two columns here, splitting at different places. Trying one must not
  // disturb the text for the other.
  const CsvParse semicolon = parse_csv(text, {.separator = ';'});
  EXPECT_EQ(semicolon.column_count(), 2u);
  CsvParse comma = parse_csv(text, {.separator = ','});
  EXPECT_EQ(text, before);
  EXPECT_EQ(comma.column_count(), 2u);
  EXPECT_EQ(comma.row_count(), 1u);
  // Accepting consumes the parse, hence the move; comma is not to be used afterwards. The same
  // text has to be handed in again, and the doubled quote comes out as one.
  const Table t = std::move(comma).into_table(text);
  EXPECT_EQ(labels_of(t), (std::vector<std::string>{"a;b", "c"}));
  EXPECT_EQ(cells_of(t), (Cells{{"x;\"y", "1;2"}}));
}

// Random records of every awkward kind: quoted separators, quotes and line
// breaks, texts after closing quotes, empty lines, short records.
std::string random_csv(std::mt19937& rng, std::size_t records, std::size_t columns) {
  // The distributions below draw indexes 0 to 9 for this list, so adding or removing a piece means
  // changing the range of piece as well.
  static const char* const pieces[] = {"a", "東京", "0012", ",", "\"", "\n", "\r\n", "\r", " ", "x\"y"};
  std::uniform_int_distribution<int> piece(0, 9), len(0, 4), kind(0, 9);
  auto field = [&](bool allow_quotes) {
    std::string raw;
    for (int i = len(rng); i > 0; --i) raw += pieces[piece(rng)];
    // Raw text with a separator, quote or line break has to be quoted, or it would split into
    // extra fields or records and the text could become invalid.
    const bool special = raw.find_first_of(",\"\r\n") != std::string::npos;
    // Plain text is quoted anyway about three times in ten. kind is drawn only for such text, so
    // reordering these tests changes everything generated later from the same seed.
    if (!special && (!allow_quotes || kind(rng) < 7)) return raw;
    std::string quoted = "\"";
    for (char ch : raw) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += '"';
    // About one quoted field in ten gets text after its closing quote, with a further quote that
    // must be read literally.
    if (kind(rng) == 0) quoted += "tail\"";
    return quoted;
  };
  std::string out;
  for (std::size_t c = 0; c < columns; ++c) out += (c ? "," : "") + std::string("h") + std::to_string(c);
  out += "\n";
  for (std::size_t r = 0; r < records; ++r) {
    // About one record in ten is cut to between 1 and columns fields. None is ever longer than the
    // header, so the result always parses.
    const std::size_t n = kind(rng) == 0 ? 1 + rng() % columns : columns;
    std::string line;
    for (std::size_t c = 0; c < n; ++c) line += (c ? "," : "") + field(true);
    if (line.empty()) line = "\"\"";  // an empty line would be skipped, not read as a record
    out += line;
    out += kind(rng) < 2 ? "\r\n" : "\n";
    if (kind(rng) == 0) out += "\n\n";
  }
  return out;
}

TEST(CsvReader, ChunkedParseEqualsSequentialParse) {
  // A fixed seed repeats the same texts on each run with one standard library; the distributions
  // may give others elsewhere. The trace prints the failing text.
  std::mt19937 rng(20240601);
  for (int round = 0; round < 60; ++round) {
    // Some rounds fill several blocks of packed records in each chunk.
    const std::size_t records = round % 10 == 0 ? 3000 : 1 + rng() % 80;
    const std::string text = random_csv(rng, records, 1 + rng() % 5);
    SCOPED_TRACE(text);
    const Table expected = read_csv(text, {.threads = 1});
    // Sixteen threads can outnumber the records of a short text, so chunks with little or nothing
    // in them are tried too.
    for (unsigned threads : {2u, 3u, 5u, 16u}) {
      const Table t = read_csv(text, {.parallel_min_bytes = 0, .threads = threads});
      ASSERT_EQ(labels_of(t), labels_of(expected));
      ASSERT_EQ(cells_of(t), cells_of(expected)) << threads << " threads";
    }
  }
}

TEST(CsvReader, ChunkedParseReportsTheFirstFault) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    std::string text = random_csv(rng, 40, 3);
    // An over-long record somewhere in the later half (unless it lands in a
    // quoted field), an unterminated quote at the end, or both.
    if (round % 3 != 2) {
      // The search starts between one half and five sixths of the way through, and the inserted
      // record has four fields against three labels. Rounds divisible by 3 get only this record,
      // the next ones both faults, and the rest only the open quote.
      const std::size_t at = text.find('\n', text.size() / 2 + rng() % (text.size() / 3));
      if (at != std::string::npos) text.insert(at + 1, "1,2,3,4\n");
    }
    if (round % 3 != 0) text += "\"open\n";
    // Stays empty when nothing is thrown, as when the inserted line falls inside quotes. The
    // parallel parse must then succeed as well.
    std::string expected;
    try {
      (void)parse_csv(text, {.threads = 1});
    } catch (const RuntimeFailure& e) {
      expected = e.what();
    }
    for (unsigned threads : {2u, 4u}) {
      std::string found;
      try {
        (void)parse_csv(text, {.parallel_min_bytes = 0, .threads = threads});
      } catch (const RuntimeFailure& e) {
        found = e.what();
      }
      // Equal messages mean equal line numbers: the earliest fault must win, whichever thread
      // meets its own first.
      EXPECT_EQ(found, expected) << threads << " threads\n" << text;
    }
  }
}

TEST(CsvReader, LongTextsSurviveChunksAndUnescaping) {
  // A cell of 16 MiB widens its block's cells of that column to 4 bytes.
  const std::string big(std::size_t{1} << 24, 'x');
  // The length 16,777,216 is one more than three bytes can hold. Long cells fall in both columns,
  // with short ones between them, and two contain doubled quotes to be undone. The middle of the
  // text lies inside the second long cell, within quotes.
  const std::string text = "a,b\n\"" + big + "\"\"\",1\n2,3\n4,\"" + big + "\"\n5,\"q\"\"" + big + "\"\n";
  const Table t = read_csv(text, {.parallel_min_bytes = 0, .threads = 2});
  // Stops here on a wrong count, because the lookups below go as far as row 3.
  ASSERT_EQ(t.row_count(), 4u);
  EXPECT_EQ(t.cell(0, 0).as_text(), big + "\"");
  EXPECT_EQ(t.cell(1, 0).as_text(), "1");
  EXPECT_EQ(t.cell(0, 1).as_text(), "2");
  EXPECT_EQ(t.cell(1, 2).as_text(), big);
  EXPECT_EQ(t.cell(1, 3).as_text(), "q\"" + big);
}

}  // namespace
}  // namespace sorvane
