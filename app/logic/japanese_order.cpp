#include "logic/japanese_order.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "logic/reading_dictionary.h"
#include "table/text_readings.h"

namespace sorvane {
namespace {

// Primary classes, in the order they sort.
enum Class : std::uint32_t { kSymbol, kDigit, kLatin, kKana, kOther };

// One character's weights at the three levels. Primary weights start at 1,
// so a text that is the start of another sorts first.
struct Weights {
  std::uint32_t primary;
  std::uint8_t secondary;  // 1 plain, 2 濁音, 3 半濁音
  std::uint8_t tertiary;   // small, hiragana, katakana, half-width, case, full width
};

std::uint32_t primary(Class c, char32_t value) { return c << 21 | (static_cast<std::uint32_t>(value) + 1); }

// A kana as the comparison sees it: its large, unvoiced hiragana, its voicing
// (0 plain, 1 濁音, 2 半濁音), small or not, and its script.
struct Kana {
  char32_t base;
  std::uint8_t voicing;
  bool small;
  std::uint8_t script;  // 0 hiragana, 1 katakana, 2 half-width katakana
};

// Half-width katakana U+FF66 (ｦ) to U+FF9D (ﾝ) as full-width katakana.
constexpr std::u32string_view kHalfWidthKatakana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

// A hiragana U+3041..U+3096 as its large, unvoiced letter.
Kana hiragana(char32_t c, std::uint8_t script) {
  switch (c) {
    case U'っ': return {U'つ', 0, true, script};
    case U'ゎ': return {U'わ', 0, true, script};
    case U'ゕ': return {U'か', 0, true, script};
    case U'ゖ': return {U'け', 0, true, script};
    case U'ゔ': return {U'う', 1, false, script};
    case U'ぁ':
    case U'ぃ':
    case U'ぅ':
    case U'ぇ':
    case U'ぉ':
    case U'ゃ':
    case U'ゅ':
    case U'ょ': return {c + 1, 0, true, script};
    default: break;
  }
  if (c >= U'か' && c <= U'ぢ') return {c - (c - U'か') % 2, static_cast<std::uint8_t>((c - U'か') % 2), false, script};
  if (c >= U'つ' && c <= U'ど') return {c - (c - U'つ') % 2, static_cast<std::uint8_t>((c - U'つ') % 2), false, script};
  if (c >= U'は' && c <= U'ぽ') return {c - (c - U'は') % 3, static_cast<std::uint8_t>((c - U'は') % 3), false, script};
  return {c, 0, false, script};
}

// The kana `c` is, in any script or width; false for other characters.
bool kana_of(char32_t c, Kana& kana) {
  if (c >= 0x3041 && c <= 0x3096) {
    kana = hiragana(c, 0);
  } else if (c >= 0x30A1 && c <= 0x30F6) {
    kana = hiragana(c - 0x60, 1);
  } else if (c >= 0x30F7 && c <= 0x30FA) {  // ヷ ヸ ヹ ヺ
    kana = {U"わゐゑを"[c - 0x30F7], 1, false, 1};
  } else if (c >= 0xFF66 && c <= 0xFF9D && c != 0xFF70) {
    kana = hiragana(kHalfWidthKatakana[c - 0xFF66] - 0x60, 2);
  } else {
    return false;
  }
  return true;
}

// The vowel a long-vowel mark after `base` stands for; 0 after ん.
char32_t vowel_of(char32_t base) {
  constexpr std::u32string_view bases =
      U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわゐゑを";
  constexpr std::u32string_view vowels =
      U"あいうえおあいうえおあいうえおあいうえおあいうえおあいうえおあいうえおあうおあいうえおあいえお";
  const std::size_t at = bases.find(base);
  return at == std::u32string_view::npos ? 0 : vowels[at];
}

// Weights of a character that is no kana: full-width ASCII and the
// ideographic space as their ASCII forms; case at the third level.
Weights other_weights(char32_t c) {
  std::uint8_t width = 0;
  if (c >= 0xFF01 && c <= 0xFF5E) {
    c -= 0xFEE0;
    width = 2;
  } else if (c == 0x3000) {
    c = U' ';
    width = 2;
  } else if (c >= 0xFF61 && c <= 0xFF65) {  // half-width 。「」、・
    c = U"。「」、・"[c - 0xFF61];
    width = 1;
  }
  if (c >= U'0' && c <= U'9') return {primary(kDigit, c), 1, static_cast<std::uint8_t>(1 + width)};
  if (c >= U'a' && c <= U'z') return {primary(kLatin, c), 1, static_cast<std::uint8_t>(1 + width)};
  if (c >= U'A' && c <= U'Z') return {primary(kLatin, c + 0x20), 1, static_cast<std::uint8_t>(2 + width)};
  const bool symbol = c < 0x80 || (c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x2BFF) ||
                      (c >= 0x3000 && c <= 0x303F && c != 0x3005 && c != 0x3006 && c != 0x3007) || c == 0x30FB ||
                      c == 0x309B || c == 0x309C;
  return {primary(symbol ? kSymbol : kOther, c), 1, static_cast<std::uint8_t>(1 + width)};
}

// The next code point of `text` at `at` (advanced); a byte that starts no
// valid form stands for itself.
char32_t next_code_point(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length == 1 || at + length > text.size()) return static_cast<char32_t>(text[at++] & 0xFF);
  char32_t c = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  at += length;
  return c;
}

bool is_voicing_mark(char32_t c) { return c == 0x3099 || c == 0x309A || c == 0xFF9E || c == 0xFF9F; }

// The weights of every character of `reading`; voicing marks join the kana
// before them, a long-vowel mark or an iteration mark takes its kana's letter.
std::vector<Weights> weights_of(std::string_view reading) {
  std::vector<Weights> out;
  out.reserve(reading.size());
  Kana last{};
  bool after_kana = false;
  for (std::size_t at = 0; at < reading.size();) {
    const char32_t c = next_code_point(reading, at);
    Kana kana{};
    if (kana_of(c, kana)) {
      out.push_back({primary(kKana, kana.base), static_cast<std::uint8_t>(1 + kana.voicing),
                     static_cast<std::uint8_t>(2 + (kana.small ? 0 : 3) + kana.script)});
      last = kana;
      after_kana = true;
      continue;
    }
    if (is_voicing_mark(c) && after_kana && !out.empty()) {
      const bool semi = c == 0x309A || c == 0xFF9F;
      const Kana voiced = hiragana(last.base + (semi ? 2 : 1), last.script);
      if (voiced.base == last.base && voiced.voicing == (semi ? 2 : 1)) {
        out.back().secondary = static_cast<std::uint8_t>(1 + voiced.voicing);
        continue;
      }
    }
    if ((c == 0x30FC || c == 0xFF70) && after_kana && vowel_of(last.base) != 0) {
      out.push_back({primary(kKana, vowel_of(last.base)), 1, 1});  // ー before the written vowel
      continue;
    }
    if ((c == 0x309D || c == 0x309E || c == 0x30FD || c == 0x30FE) && after_kana) {  // ゝ ゞ ヽ ヾ
      const bool voiced = c == 0x309E || c == 0x30FE;
      out.push_back({primary(kKana, last.base), static_cast<std::uint8_t>(voiced ? 2 : 1), 5});
      continue;
    }
    after_kana = false;
    const bool long_mark = c == 0x30FC || c == 0xFF70;  // with no vowel before it: after ん
    out.push_back(long_mark ? Weights{primary(kKana, 0x30FC), 1, 1} : other_weights(c));
  }
  return out;
}

// The reading a text is ordered by.
std::string reading_for(std::string_view text, const TextReadings* workbook, ReadingDictionary* dictionary) {
  if (workbook) {
    if (const std::string* reading = workbook->find(text)) return *reading;
  }
  return dictionary ? dictionary->reading(text) : std::string(text);
}

}  // namespace

std::string japanese_sort_key(std::string_view reading, std::string_view text) {
  const std::vector<Weights> weights = weights_of(reading);
  std::string key;
  key.reserve(weights.size() * 5 + 5 + text.size());
  for (const Weights& w : weights) {
    key += static_cast<char>(w.primary >> 16);
    key += static_cast<char>(w.primary >> 8 & 0xFF);
    key += static_cast<char>(w.primary & 0xFF);
  }
  key.append(3, '\0');
  for (const Weights& w : weights) key += static_cast<char>(w.secondary);
  key += '\0';
  for (const Weights& w : weights) key += static_cast<char>(w.tertiary);
  key += '\0';
  return key.append(text);
}

std::vector<std::uint32_t> japanese_text_ranks(std::span<const std::string_view> texts, const TextReadings* workbook,
                                               ReadingDictionary* dictionary) {
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const std::string_view text : texts)
    keys.push_back(japanese_sort_key(reading_for(text, workbook, dictionary), text));
  std::vector<std::uint32_t> by_order(texts.size());
  std::iota(by_order.begin(), by_order.end(), std::uint32_t{0});
  std::sort(by_order.begin(), by_order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::uint32_t> ranks(texts.size());
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < by_order.size(); ++i) {
    if (i > 0 && keys[by_order[i - 1]] != keys[by_order[i]]) ++rank;
    ranks[by_order[i]] = rank;
  }
  return ranks;
}

}  // namespace sorvane
