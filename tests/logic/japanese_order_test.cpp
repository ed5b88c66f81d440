// 値の順 for text: kanji by their readings (the workbook's first, then the
// reading dictionary's), kana in 五十音 order whatever their script or
// width, and what happens without a dictionary.

#include "logic/japanese_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "logic/group_order.h"
#include "logic/reading_dictionary.h"
#include "table/text_readings.h"

namespace sorvane {
namespace {

// The 47 prefectures in 五十音 order of their readings (あいち, あおもり, …, わかやま).
const std::vector<std::string> kPrefectures = {
    "愛知",   "青森",   "秋田", "石川",   "茨城", "岩手", "愛媛", "大分", "大阪", "岡山", "沖縄",  "香川",
    "鹿児島", "神奈川", "岐阜", "京都",   "熊本", "群馬", "高知", "埼玉", "佐賀", "滋賀", "静岡",  "島根",
    "千葉",   "東京",   "徳島", "栃木",   "鳥取", "富山", "長崎", "長野", "奈良", "新潟", "兵庫",  "広島",
    "福井",   "福岡",   "福島", "北海道", "三重", "宮城", "宮崎", "山形", "山口", "山梨", "和歌山"};

// `texts` sorted by their ranks (equal ranks keep the given order).
std::vector<std::string> in_japanese_order(const std::vector<std::string>& texts, const TextReadings* workbook,
                                           ReadingDictionary* dictionary) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  const std::vector<std::uint32_t> ranks = japanese_text_ranks(views, workbook, dictionary);
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
  std::vector<std::string> sorted;
  for (const std::size_t i : order) sorted.push_back(texts[i]);
  return sorted;
}

class JapaneseOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    dictionary_ = open_reading_dictionary();
    ASSERT_NE(dictionary_, nullptr) << "no reading dictionary (mecab-ipadic-utf8) beside the test or installed";
  }
  std::unique_ptr<ReadingDictionary> dictionary_;
};

TEST_F(JapaneseOrder, ThePrefecturesComeInTheOrderOfTheirReadings) {
  // Shuffled the same way every run; the window and sorvane-cli both order
  // through display_order.
  std::vector<std::string> shuffled = kPrefectures;
  std::reverse(shuffled.begin(), shuffled.end());
  std::rotate(shuffled.begin(), shuffled.begin() + 17, shuffled.end());
  std::swap(shuffled[3], shuffled[30]);
  TableBuilder b(1);
  b.set_column_labels({Value(std::string("都道府県"))});
  for (const std::string& name : shuffled) b.column(0).append_text(name);
  const Table table = std::move(b).build();
  const std::vector<ValueGroup> groups = group_column_values(table, std::size_t{0});
  std::vector<std::string> shown;
  for (const std::size_t id : display_order(groups, GroupOrder::ByValue)) shown.push_back(text_form(*groups[id].value));
  EXPECT_EQ(shown, kPrefectures);
}

TEST_F(JapaneseOrder, KanaScriptWidthAndKanjiReadingsOnOneScale) {
  const struct {
    const char* name;
    std::vector<std::string> expected;  // given shuffled, found in this order
  } cases[] = {
      {"kana in 五十音 order whatever the script or width; kanji by reading among them",
       {"ｱｲ", "愛知", "あお", "カキ", "さくら", "兵庫", "三重", "和歌山"}},
      {"voicing after the letters (は < ば < ぱ), the third level last: hiragana, katakana, half-width",
       {"はつか", "はつが", "ばつか", "はん", "ハン", "ﾊﾝ", "ばん", "ﾊﾞﾝ", "ぱん", "ﾊﾟﾝ"}},
      {"small kana before large, ー as the vowel before it (and before the written vowel)",
       {"かー", "かあ", "カアド", "はっか", "はつか", "ひょう", "ひよう"}},
      {"symbols, then digits, then Latin letters in either width, lower case first, then kana",
       {"(株)", "10", "１０", "9", "abc", "ABC", "ＡＢＣ", "abd", "あ"}},
      {"a reading that is the start of another comes first; kanji and kana of one reading side by side",
       {"とう", "とうきょう", "東京", "トウキョウタワー", "東京タワー", "東京都"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> given = c.expected;
    std::reverse(given.begin(), given.end());
    std::rotate(given.begin(), given.begin() + 1, given.end());
    EXPECT_EQ(in_japanese_order(given, nullptr, dictionary_.get()), c.expected) << c.name;
  }
}

TEST_F(JapaneseOrder, TheWorkbooksOwnReadingsComeBeforeTheDictionarys) {
  // The dictionary reads 角田 ツノダ and 東海林 ショウジ; the workbook says
  // カクタ and トウカイリン, as the people named so read them.
  EXPECT_EQ(dictionary_->reading("角田"), "ツノダ");
  EXPECT_EQ(dictionary_->reading("東海林"), "ショウジ");
  TextReadings workbook;
  workbook.add("角田", "カクタ");
  workbook.add("東海林", "トウカイリン");
  const std::vector<std::string> texts{"東海林", "角田", "木村", "長井", "田中"};
  EXPECT_EQ(in_japanese_order(texts, nullptr, dictionary_.get()),
            (std::vector<std::string>{"木村", "東海林", "田中", "角田", "長井"}));
  EXPECT_EQ(in_japanese_order(texts, &workbook, dictionary_.get()),
            (std::vector<std::string>{"角田", "木村", "田中", "東海林", "長井"}));
}

TEST_F(JapaneseOrder, AReadingReplacesOnlyTheWordsWrittenWithKanji) {
  EXPECT_EQ(dictionary_->reading("東京タワー 2号店"), "トウキョウタワー 2ゴウテン");
  EXPECT_EQ(dictionary_->reading("ＡＢＣ商店"), "ＡＢＣショウテン");
  EXPECT_EQ(dictionary_->reading("すべてかな"), "すべてかな");
  EXPECT_EQ(dictionary_->reading(""), "");
}

TEST(JapaneseOrderWithoutDictionary, KanjiComeAfterKanaByCharacterAndTheWorkbookStillReads) {
  TextReadings workbook;
  workbook.add("和歌山", "ワカヤマ");
  // 三 U+4E09, 兵 U+5175, 愛 U+611B.
  EXPECT_EQ(in_japanese_order({"愛知", "三重", "和歌山", "兵庫", "ん", "ｱ", "a"}, &workbook, nullptr),
            (std::vector<std::string>{"a", "ｱ", "和歌山", "ん", "三重", "兵庫", "愛知"}));
}

TEST(JapaneseOrderWithoutDictionary, AFolderWithoutADictionaryOpensNone) {
  EXPECT_EQ(ReadingDictionary::open("/nonexistent/dic"), nullptr);
}

}  // namespace
}  // namespace sorvane
