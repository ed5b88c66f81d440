#include "logic/group_order.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "logic/japanese_order.h"
#include "logic/reading_dictionary.h"

namespace sorvane {
namespace {

// Classes in the order ByValue shows them (booleans after text, FALSE first,
// as a spreadsheet sorts them).
enum class KeyClass : std::uint8_t { Number, Moment, TimeOfDay, Text, Boolean, Missing };

struct SortKey {
  KeyClass key_class = KeyClass::Missing;
  long double number = 0;  // exact for every int64
  std::int64_t seconds = 0;
  std::string_view text;
  std::uint32_t rank = 0;  // of the text, when a ranking is given
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..max_digits digits at `pos`; advances pos.
std::optional<int> read_digits(std::string_view s, std::size_t& pos, std::size_t min_digits, std::size_t max_digits) {
  std::size_t end = pos;
  while (end < s.size() && end - pos < max_digits && is_digit(s[end])) ++end;
  if (end - pos < min_digits || (end < s.size() && is_digit(s[end]))) return std::nullopt;
  int value = 0;
  std::from_chars(s.data() + pos, s.data() + end, value);
  pos = end;
  return value;
}

bool consume(std::string_view s, std::size_t& pos, std::string_view what) {
  if (s.substr(pos).starts_with(what)) {
    pos += what.size();
    return true;
  }
  return false;
}

// "-1,234.5", "42", ".5": plain decimal numbers, commas only in groups of three.
std::optional<long double> parse_number(std::string_view s) {
  std::string digits;
  std::size_t pos = 0;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') digits += '-';
    ++pos;
  }
  std::size_t run = 0;
  bool grouped = false;
  std::size_t integer_digits = 0;
  for (; pos < s.size() && (is_digit(s[pos]) || s[pos] == ','); ++pos) {
    if (s[pos] == ',') {
      if (integer_digits == 0 || (grouped ? run != 3 : run > 3)) return std::nullopt;
      grouped = true;
      run = 0;
      continue;
    }
    digits += s[pos];
    ++run;
    ++integer_digits;
  }
  if (grouped && run != 3) return std::nullopt;
  std::size_t fraction_digits = 0;
  if (pos < s.size() && s[pos] == '.') {
    digits += '.';
    for (++pos; pos < s.size() && is_digit(s[pos]); ++pos, ++fraction_digits) digits += s[pos];
    if (fraction_digits == 0) return std::nullopt;
  }
  if (pos != s.size() || integer_digits + fraction_digits == 0) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// "H:MM" or "H:MM:SS" at pos to the end of s, as seconds.
std::optional<std::int64_t> parse_time_at(std::string_view s, std::size_t pos) {
  const auto hours = read_digits(s, pos, 1, 2);
  if (!hours || !consume(s, pos, ":")) return std::nullopt;
  const auto minutes = read_digits(s, pos, 2, 2);
  if (!minutes || *minutes > 59) return std::nullopt;
  int seconds = 0;
  if (consume(s, pos, ":")) {
    const auto read = read_digits(s, pos, 2, 2);
    if (!read || *read > 60) return std::nullopt;
    seconds = *read;
  }
  if (pos != s.size()) return std::nullopt;
  return std::int64_t{*hours} * 3600 + *minutes * 60 + seconds;
}

// "2024-01-05", "2024/1/5", "2024.1.5", "2024年1月5日", each optionally followed
// by a time of day after a space (or "T"), as seconds since 1970.
std::optional<std::int64_t> parse_moment(std::string_view s) {
  std::size_t pos = 0;
  const auto year = read_digits(s, pos, 4, 4);
  if (!year) return std::nullopt;
  std::optional<int> month;
  std::optional<int> day;
  if (consume(s, pos, "年")) {
    month = read_digits(s, pos, 1, 2);
    if (!month || !consume(s, pos, "月")) return std::nullopt;
    day = read_digits(s, pos, 1, 2);
    if (!day || !consume(s, pos, "日")) return std::nullopt;
  } else {
    if (pos >= s.size()) return std::nullopt;
    const char separator = s[pos];
    if (separator != '-' && separator != '/' && separator != '.') return std::nullopt;
    ++pos;
    month = read_digits(s, pos, 1, 2);
    if (!month || pos >= s.size() || s[pos] != separator) return std::nullopt;
    ++pos;
    day = read_digits(s, pos, 1, 2);
    if (!day) return std::nullopt;
  }
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  const std::int64_t date_seconds =
      std::int64_t{days_from_civil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day))} * 86400;
  if (pos == s.size()) return date_seconds;
  if (s[pos] != ' ' && s[pos] != 'T') return std::nullopt;
  const auto time = parse_time_at(s, pos + 1);
  if (!time) return std::nullopt;
  return date_seconds + *time;
}

SortKey text_key(std::string_view text) {
  if (const auto number = parse_number(text)) return {KeyClass::Number, *number, 0, text};
  if (const auto moment = parse_moment(text)) return {KeyClass::Moment, 0, *moment, text};
  if (const auto time = parse_time_at(text, 0)) return {KeyClass::TimeOfDay, 0, *time, text};
  return {KeyClass::Text, 0, 0, text};
}

SortKey value_key(const std::optional<Value>& value) {
  if (!value) return {};
  struct Visitor {
    SortKey operator()(const std::string& text) const { return text_key(text); }
    SortKey operator()(std::int64_t v) const { return {KeyClass::Number, static_cast<long double>(v), 0, {}}; }
    SortKey operator()(double v) const { return {KeyClass::Number, v, 0, {}}; }
    SortKey operator()(bool v) const { return {KeyClass::Boolean, v ? 1.0L : 0.0L, 0, {}}; }
    SortKey operator()(Date d) const { return {KeyClass::Moment, 0, std::int64_t{d.days} * 86400, {}}; }
    SortKey operator()(DateTime d) const { return {KeyClass::Moment, 0, d.seconds, {}}; }
    // Durations sort among times of day, by length.
    SortKey operator()(TimeOfDay t) const { return {KeyClass::TimeOfDay, 0, t.seconds, {}}; }
    SortKey operator()(Duration d) const { return {KeyClass::TimeOfDay, 0, d.seconds, {}}; }
  };
  return std::visit(Visitor{}, *value);
}

bool key_less(const SortKey& a, const SortKey& b, bool ranked) {
  if (a.key_class != b.key_class) return a.key_class < b.key_class;
  switch (a.key_class) {
    case KeyClass::Number:
    case KeyClass::Boolean: return a.number < b.number;
    case KeyClass::Moment:
    case KeyClass::TimeOfDay: return a.seconds < b.seconds;
    case KeyClass::Text: return ranked ? a.rank < b.rank : a.text < b.text;  // UTF-8 bytes sort as code points
    case KeyClass::Missing: return false;
  }
  return false;
}

// Asks the ranking once for every text key and keeps each one's rank.
void rank_text_keys(std::vector<SortKey>& keys, const TextRanking& rank_texts) {
  std::vector<std::string_view> texts;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].key_class != KeyClass::Text) continue;
    texts.push_back(keys[i].text);
    at.push_back(i);
  }
  const std::vector<std::uint32_t> ranks = rank_texts(texts);
  for (std::size_t t = 0; t < at.size() && t < ranks.size(); ++t) keys[at[t]].rank = ranks[t];
}

}  // namespace

std::vector<std::size_t> ordered_group_ids(std::span<const ValueGroup> groups, GroupOrder order,
                                           const TextRanking& rank_texts) {
  std::vector<std::size_t> ids(groups.size());
  std::iota(ids.begin(), ids.end(), std::size_t{0});
  switch (order) {
    case GroupOrder::FirstAppearance: break;
    case GroupOrder::MostRows:
      std::stable_sort(ids.begin(), ids.end(), [&](std::size_t a, std::size_t b) {
        return groups[a].indices.size() > groups[b].indices.size();
      });
      break;
    case GroupOrder::ByValue: {
      std::vector<SortKey> keys;
      keys.reserve(groups.size());
      for (const ValueGroup& group : groups) keys.push_back(value_key(group.value));
      const bool ranked = static_cast<bool>(rank_texts);
      if (ranked) rank_text_keys(keys, rank_texts);
      std::stable_sort(ids.begin(), ids.end(),
                       [&](std::size_t a, std::size_t b) { return key_less(keys[a], keys[b], ranked); });
      break;
    }
  }
  return ids;
}

std::vector<std::size_t> display_order(std::span<const ValueGroup> groups, GroupOrder order,
                                       const TextReadings* workbook_readings) {
  if (order != GroupOrder::ByValue) return ordered_group_ids(groups, order);
  // Opened for this ordering only: MeCab maps its files in milliseconds,
  // and each thread that orders needs a lattice of its own.
  const std::unique_ptr<ReadingDictionary> dictionary = open_reading_dictionary();
  return ordered_group_ids(groups, order, [&](std::span<const std::string_view> texts) {
    return japanese_text_ranks(texts, workbook_readings, dictionary.get());
  });
}

}  // namespace sorvane
