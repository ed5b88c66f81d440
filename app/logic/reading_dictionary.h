#pragma once
// Readings of Japanese text from a dictionary: MeCab with IPADIC (Debian's
// mecab-ipadic-utf8). MeCab splits a text into words and knows each word's
// reading as its context reads it, so 東京都 reads トウキョウト and 愛媛
// エヒメ.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

class ReadingDictionary {
 public:
  // The dictionary in `folder` (IPADIC in UTF-8: sys.dic, matrix.bin,
  // char.bin, unk.dic, dicrc), or null when it is not there or MeCab cannot
  // open it.
  static std::unique_ptr<ReadingDictionary> open(const std::filesystem::path& folder);
  ReadingDictionary(const ReadingDictionary&) = delete;
  ReadingDictionary& operator=(const ReadingDictionary&) = delete;
  ~ReadingDictionary();

  // `text` with every word written with kanji replaced by its reading in
  // katakana; kana, Latin letters, digits and words the dictionary does not
  // know stay as written. One dictionary serves one thread at a time.
  std::string reading(std::string_view text);

 private:
  struct MeCab;
  explicit ReadingDictionary(std::unique_ptr<MeCab> mecab);
  std::unique_ptr<MeCab> mecab_;
};

// The folder of the dictionary the programs use: "dic/ipadic" beside the
// running program (the Windows distribution ships it there), else on Linux
// the one Debian's mecab-ipadic-utf8 installs; nullopt when neither holds one.
std::optional<std::filesystem::path> reading_dictionary_folder();

// The programs' dictionary, opened anew (a few milliseconds: MeCab maps the
// files); null when there is none, and then kanji have no reading.
std::unique_ptr<ReadingDictionary> open_reading_dictionary();

}  // namespace sorvane
