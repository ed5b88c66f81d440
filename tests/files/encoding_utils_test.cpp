// Candidate encodings: the order rules, the detector's vote through a fake
// detector, the sample that is read, and the real uchardet on files whose
// order matters (EUC-JP, ISO-2022-JP).

#include "files/encoding_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "files/data_io.h"
#include "files/encoding_internal.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "support/throws.h"
#include "text/decode.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using namespace encoding_internal;
using Names = std::vector<std::string>;

const Names kNoBomList = {"utf-8-sig",   "utf-8",  "cp932",    "shift_jis", "euc-jp",
                          "iso-2022-jp", "utf-16", "utf-16le", "utf-16be"};

class FakeDetector : public CharsetDetector {
 public:
  FakeDetector(std::string name, double confidence, bool fails = false)
      : name_(std::move(name)), confidence_(confidence), fails_(fails) {}
  Guess detect(std::string_view sample) const override {
    seen_ = std::string(sample);
    if (fails_) throw std::runtime_error("detector broke");
    return {name_, confidence_};
  }
  const std::string& seen() const { return seen_; }

 private:
  std::string name_;
  double confidence_;
  bool fails_;
  mutable std::string seen_;
};

class EncodingCandidates : public testing::Test {
 protected:
  fs::path file(const std::string& bytes, const std::string& name = "input.csv") const {
    return folder_.write(name, bytes);
  }

  static std::string data_file(const std::string& name) {
    return test::read_bytes(fs::path(SORVANE_TEST_DATA) / "encoding" / name);
  }

  test::TempFolder folder_;
};

const std::string kShiftJis = "\x8C\xDA\x8B\x71,\x8E\x81\x96\xBC\n1,\x8E\x52\x93\x63\n";  // 顧客,氏名 / 1,山田

TEST_F(EncodingCandidates, EmptyFileGivesTheFallbacks) {
  EXPECT_EQ(get_encoding_candidates(file(""), 200000, 50000, 0.7, nullptr), kNoBomList);
  const FakeDetector none("", 1.0);
  EXPECT_EQ(get_encoding_candidates(file(""), 200000, 50000, 0.7, &none), kNoBomList);
}

TEST_F(EncodingCandidates, DetectorVoteNeedsConfidenceAndAnAllowedName) {
  // A vote for Shift_JIS is a vote for Windows' Shift_JIS, cp932; shift_jis stays behind it.
  const Names sjis_first = {"utf-8-sig",   "utf-8",  "cp932",    "shift_jis", "euc-jp",
                            "iso-2022-jp", "utf-16", "utf-16le", "utf-16be"};
  const Names euc_first = {"utf-8-sig",   "utf-8",  "euc-jp",   "cp932",   "shift_jis",
                           "iso-2022-jp", "utf-16", "utf-16le", "utf-16be"};
  const struct {
    const char* name;
    double confidence;
    const Names& expected;
  } cases[] = {
      {"SHIFT_JIS", 0.99, sjis_first},   {"SHIFT_JIS", 0.69, kNoBomList},
      {"SHIFT_JIS", 0.7, sjis_first},  // the threshold itself passes
      {" Shift-JIS ", 0.9, sjis_first},  {"sjis", 0.9, sjis_first},
      {"EUC-JP", 1.0, euc_first},        {"eucJP", 1.0, euc_first},
      {"utf-8", 0.99, kNoBomList},  // a repeat adds nothing
      {"cp932", 0.99, kNoBomList},       {"ASCII", 1.0, kNoBomList},
      {"WINDOWS-1252", 1.0, kNoBomList}, {"ISO-8859-1", 1.0, kNoBomList},
      {"GB18030", 1.0, kNoBomList},      {"", 1.0, kNoBomList},
  };
  const fs::path path = file(kShiftJis);
  for (const auto& c : cases) {
    const FakeDetector detector(c.name, c.confidence);
    EXPECT_EQ(get_encoding_candidates(path, 200000, 50000, 0.7, &detector), c.expected)
        << c.name << " at " << c.confidence;
  }
  const FakeDetector broken("SHIFT_JIS", 1.0, true);
  EXPECT_EQ(get_encoding_candidates(path, 200000, 50000, 0.7, &broken), kNoBomList);
}

TEST_F(EncodingCandidates, DetectorAddsAllowedNamesNormalized) {
  const FakeDetector iso("ISO2022_JP", 1.0);
  EXPECT_EQ(
      get_encoding_candidates(file("a,b\n"), 200000, 50000, 0.7, &iso),
      (Names{"utf-8-sig", "utf-8", "iso-2022-jp", "cp932", "shift_jis", "euc-jp", "utf-16", "utf-16le", "utf-16be"}));
  const FakeDetector utf16("UTF-16BE", 1.0);
  EXPECT_EQ(
      get_encoding_candidates(file("a,b\n"), 200000, 50000, 0.7, &utf16),
      (Names{"utf-8-sig", "utf-8", "utf-16be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp", "utf-16", "utf-16le"}));
}

TEST_F(EncodingCandidates, Utf8FileWithItsDetectorGivesTheFallbacks) {
  const FakeDetector detector("utf-8", 0.99);
  EXPECT_EQ(get_encoding_candidates(file("名前,値\n東京,1\n"), 200000, 50000, 0.7, &detector), kNoBomList);
}

TEST_F(EncodingCandidates, ByteOrderMarksAndNulBytes) {
  std::string ascii16 = "\xFF\xFE";
  for (char c : std::string("id,name\n1,abc\n")) ascii16 += {c, '\0'};
  EXPECT_EQ(
      get_encoding_candidates(file(ascii16), 200000, 50000, 0.7, nullptr),
      (Names{"utf-16", "utf-8-sig", "utf-8", "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp"}));
  std::string kana16 = "\xFF\xFE";
  for (int i = 0; i < 200; ++i) kana16 += "\x42\x30";  // あ: no NUL byte at all
  kana16 += std::string("\n\0", 2);                    // one NUL in 403 bytes: under 1 %
  EXPECT_EQ(
      get_encoding_candidates(file(kana16), 200000, 50000, 0.7, nullptr),
      (Names{"utf-16", "utf-8-sig", "utf-8", "cp932", "shift_jis", "euc-jp", "iso-2022-jp", "utf-16le", "utf-16be"}));
  EXPECT_EQ(get_encoding_candidates(file(std::string("\xFF\xFE\0\0a\0\0\0", 8)), 200000, 50000, 0.7, nullptr),
            (Names{"utf-32", "utf-8-sig", "utf-8", "utf-16", "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp",
                   "iso-2022-jp"}));
  EXPECT_EQ(get_encoding_candidates(file("\xEF\xBB\xBFid\n"), 200000, 50000, 0.7, nullptr), kNoBomList);
}

TEST(SniffBom, TestsUtf32BeforeUtf16) {
  EXPECT_EQ(sniff_bom("\xEF\xBB\xBF"
                      "a"),
            "utf-8-sig");
  EXPECT_EQ(sniff_bom(std::string("\xFF\xFE\0\0", 4)), "utf-32");
  EXPECT_EQ(sniff_bom(std::string("\0\0\xFE\xFF", 4)), "utf-32");
  EXPECT_EQ(sniff_bom(std::string("\xFF\xFE\0a", 4)), "utf-16");
  EXPECT_EQ(sniff_bom("\xFE\xFF"), "utf-16");
  for (const std::string& none : {std::string(), std::string("\xEF\xBB"), std::string("\xFF"),
                                  std::string("\0\0\xFF\xFE", 4), std::string("a\xEF\xBB\xBF")}) {
    EXPECT_EQ(sniff_bom(none), std::nullopt);
  }
}

TEST(NulRatio, IsTheShareOfZeroBytes) {
  EXPECT_EQ(nul_ratio(""), 0.0);
  EXPECT_EQ(nul_ratio("abcd"), 0.0);
  EXPECT_EQ(nul_ratio(std::string("a\0b\0", 4)), 0.5);
  EXPECT_EQ(nul_ratio(std::string(100, '\0')), 1.0);
}

TEST(NormalizeEncodingName, TrimsLowersAndAppliesAliases) {
  const std::pair<const char*, const char*> cases[] = {
      {"SJIS", "shift_jis"},
      {"Shift_JIS", "shift_jis"},
      {" shift-jis\t", "shift_jis"},
      {"EUCJP", "euc-jp"},
      {"euc_jp", "euc-jp"},
      {"ISO2022_JP", "iso-2022-jp"},
      {"UTF8", "utf-8"},
      {"utf8_sig", "utf-8-sig"},
      {"UTF_16LE", "utf-16le"},
      {"Windows-1252", "windows-1252"},
      {"  ", ""},
      {"cp932", "cp932"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_encoding_name(in), out) << in;
}

std::string numbered_bytes(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
  return s;
}

TEST_F(EncodingCandidates, SampleIsHeadLineFeedAndTail) {
  const std::string big = numbered_bytes(300000);
  const fs::path path = file(big);
  const std::string sample = read_sample(path, 200000, 50000);
  EXPECT_EQ(sample, big.substr(0, 200000) + "\n" + big.substr(250000));
  // The detector sees that sample and nothing more.
  const FakeDetector detector("ascii", 1.0);
  get_encoding_candidates(path, 200000, 50000, 0.7, &detector);
  EXPECT_EQ(detector.seen(), sample);
  EXPECT_EQ(detector.seen().size(), 250001u);

  // Head and tail overlap for a file a little larger than the head.
  const std::string near = numbered_bytes(210000);
  EXPECT_EQ(read_sample(file(near, "near.csv"), 200000, 50000), near.substr(0, 200000) + "\n" + near.substr(160000));
  // Small files, and no tail wanted: the head alone.
  EXPECT_EQ(read_sample(file(big.substr(0, 200000), "exact.csv"), 200000, 50000), big.substr(0, 200000));
  EXPECT_EQ(read_sample(path, 200000, 0), big.substr(0, 200000));
  EXPECT_EQ(read_sample(path, 10, 5), big.substr(0, 10) + "\n" + big.substr(299995));
  EXPECT_EQ(read_sample(path, 0, 5), "\n" + big.substr(299995));
  EXPECT_EQ(read_sample(file("", "empty.csv"), 200000, 50000), "");
}

TEST_F(EncodingCandidates, UnreadableFileFailsWithTheSystemsText) {
  const fs::path missing = folder_ / "missing.csv";
  for (auto call :
       {+[](const fs::path& p) { get_encoding_candidates(p); }, +[](const fs::path& p) { detect_encoding(p); }}) {
    try {
      call(missing);
      ADD_FAILURE() << "no failure";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
      EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(read_sample(folder_.path(), 200000, 50000), std::system_error);  // a folder
}

// An ISO-2022-JP file is 7-bit, so "utf-8-sig" reads it without error,
// escapes and all: its designations put it first, as a mark would.
TEST_F(EncodingCandidates, Iso2022JpDesignationComesFirstInASevenBitSample) {
  const Names iso_first = {"iso-2022-jp", "utf-8-sig", "utf-8",    "cp932",   "shift_jis",
                           "euc-jp",      "utf-16",    "utf-16le", "utf-16be"};
  for (const char* designation : {"\x1B$B", "\x1B$@", "\x1B(J"}) {
    const std::string text = std::string("id,name\n1,") + designation + "\x30\x21\x1B(B\n";
    EXPECT_EQ(get_encoding_candidates(file(text), 200000, 50000, 0.7, nullptr), iso_first) << designation + 1;
  }
  // ESC ( B alone designates ASCII, and a byte above 0x7F rules ISO-2022-JP out.
  EXPECT_EQ(get_encoding_candidates(file("a\x1B(Bb\n"), 200000, 50000, 0.7, nullptr), kNoBomList);
  EXPECT_EQ(get_encoding_candidates(file("\xE3\x81\x82\x1B$B\x30\x21"), 200000, 50000, 0.7, nullptr), kNoBomList);
  // A detector's vote for another name keeps its place behind.
  const FakeDetector sjis("SHIFT_JIS", 1.0);
  EXPECT_EQ(
      get_encoding_candidates(file("\x1B$B\x30\x21"), 200000, 50000, 0.7, &sjis),
      (Names{"iso-2022-jp", "utf-8-sig", "utf-8", "cp932", "shift_jis", "euc-jp", "utf-16", "utf-16le", "utf-16be"}));

  const std::string bytes = data_file("addresses.iso-2022-jp.csv");
  EXPECT_NO_THROW(decode(bytes, "utf-8-sig"));  // what the order protects against
  EXPECT_EQ(get_encoding_candidates(file(bytes)).front(), "iso-2022-jp");
  EXPECT_EQ(detect_encoding(file(bytes)), "iso-2022-jp");
}

// Debian's uchardet reports no confidence; its name must still count, or
// EUC-JP files would be tried as cp932 first and load as garbage.
TEST_F(EncodingCandidates, UchardetPutsEucJpAheadOfCp932) {
  const std::string bytes = data_file("addresses.euc-jp.csv");
  EXPECT_NE(decode(bytes, "cp932"), decode(bytes, "euc-jp"));  // cp932 reads it, wrongly
  const Names names = get_encoding_candidates(file(bytes));
  EXPECT_EQ(names, (Names{"utf-8-sig", "utf-8", "euc-jp", "cp932", "shift_jis", "iso-2022-jp", "utf-16", "utf-16le",
                          "utf-16be"}));
  EXPECT_EQ(detect_encoding(file(bytes)), "euc-jp");
  EXPECT_EQ(get_encoding_candidates(file("id,name\n1,abc\n")), kNoBomList);  // ASCII adds nothing
}

// A Shift_JIS file made on Windows holds cp932's － and ～; read as plain
// shift_jis they would silently become − and 〜, other code points.
TEST_F(EncodingCandidates, AWindowsMadeShiftJisFileIsReadAsCp932) {
  const std::string bytes = data_file("branches_windows.cp932.csv");
  EXPECT_NE(decode(bytes, "shift_jis"), decode(bytes, "cp932"));  // both read it without error
  const FakeDetector sjis("SHIFT_JIS", 0.99);
  const std::shared_ptr<const CharsetDetector> uchardet = default_charset_detector();
  for (const CharsetDetector* detector :
       {static_cast<const CharsetDetector*>(&sjis), uchardet.get(), static_cast<const CharsetDetector*>(nullptr)}) {
    const Names names = get_encoding_candidates(file(bytes), 200000, 50000, 0.7, detector);
    const auto cp932 = std::find(names.begin(), names.end(), "cp932");
    const auto shift_jis = std::find(names.begin(), names.end(), "shift_jis");
    ASSERT_NE(shift_jis, names.end());
    EXPECT_LT(cp932, shift_jis);
    EXPECT_EQ(detect_encoding(file(bytes), 200000, 50000, 0.7, detector), "cp932");
  }

  const LoadResult loaded = load_table_file(file(bytes));
  EXPECT_EQ(loaded.encoding, "cp932");
  ASSERT_EQ(loaded.table.row_count(), 3u);
  EXPECT_EQ(text_form(loaded.table.cell(1, 0)), "東京都港区芝３丁目２３\uFF0D１");
  EXPECT_EQ(text_form(loaded.table.cell(2, 0)), "10\uFF5E20時");
}

TEST_F(EncodingCandidates, DetectEncodingTakesTheFirstThatDecodes) {
  EXPECT_EQ(detect_encoding(file("名前\n"), 200000, 50000, 0.7, nullptr), "utf-8-sig");
  EXPECT_EQ(detect_encoding(file(kShiftJis), 200000, 50000, 0.7, nullptr), "cp932");
  const FakeDetector sjis("SHIFT_JIS", 0.99);
  EXPECT_EQ(detect_encoding(file(kShiftJis), 200000, 50000, 0.7, &sjis), "cp932");
  EXPECT_THROW_MESSAGE(detect_encoding(file("\x81"), 200000, 50000, 0.7, nullptr), RuntimeFailure,
                       "文字コードの判定に失敗しました。\n"
                       "試した候補: ['utf-8-sig', 'utf-8', 'cp932', 'shift_jis', 'euc-jp', 'iso-2022-jp', 'utf-16', "
                       "'utf-16le', 'utf-16be']\n"
                       "最後のエラー: 文字コード 'utf-16be' では読めないバイト列があります（位置 0: 0x81）");
}

}  // namespace
}  // namespace sorvane
