#pragma once
// Japanese dictionary order for the text values of 値の順: texts compare by
// their readings, kana in 五十音 order whatever their script or width.
// Like Japanese collation (ICU's "ja"), the comparison has levels: first the
// letters (ぁ, あ, ア and ｱ alike; が as か; ー as the vowel before it), then
// voicing (か < が < ぱ-style: plain, 濁音, 半濁音), then small before large
// kana, hiragana before katakana before half-width, lower case before upper
// case, half-width before full-width Latin; texts still equal keep their
// character order. Before kana come symbols, digits and Latin letters (a
// and Ａ alike); after them whatever is left without a reading (kanji no
// dictionary knows, other scripts) by character.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class ReadingDictionary;
class TextReadings;

// The key a text sorts by, as bytes to compare: `reading` is the text with
// its kanji replaced by their reading (the text itself where none is known),
// `text` the text as written, the last tie-break.
std::string japanese_sort_key(std::string_view reading, std::string_view text);

// One rank per text, in Japanese dictionary order; equal texts share a rank.
// A text's reading is the workbook's own (`workbook`, may be null), else the
// dictionary's (may be null: then kanji compare by character). Each text is
// read once.
std::vector<std::uint32_t> japanese_text_ranks(std::span<const std::string_view> texts, const TextReadings* workbook,
                                               ReadingDictionary* dictionary);

}  // namespace sorvane
