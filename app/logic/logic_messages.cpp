/*
 * Builds each message by plain concatenation and keeps no state, so callers own the returned
 * string. Column positions arrive in two conventions: unnamed_column and ambiguous_column take
 * 0-based positions and add 1, while no_column_number and the two recipe messages print the number
 * just as given. Passing one kind where the other is expected names the neighbouring column.
 */
#include "logic/logic_messages.h"

namespace sorvane::logic_messages {

namespace {
// 12345 → "12,345".
std::string grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an inserted comma never shifts the places still to come: 1234567
  // becomes "1234,567" at 4, then "1,234,567" at 1. Stopping at 3 keeps "123" from gaining a
  // leading comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}
}  // namespace

std::string empty_value() { return "(空欄)"; }

std::string with_plain_value(std::string_view shown, std::string_view plain) {
  return std::string(shown) + " ［" + std::string(plain) + "］";
}

std::string unnamed_column(std::size_t position) { return "(" + grouped(position + 1) + " 列目・見出しなし)"; }

std::string no_such_column(std::string_view label) { return "列が存在しません: " + std::string(label); }

std::string ambiguous_column(std::string_view label, const std::vector<std::size_t>& positions) {
  std::string places;
  for (const std::size_t position : positions) {
    if (!places.empty()) places += "・";
    places += std::to_string(position + 1) + " 列目";
  }
  return "列名「" + std::string(label) + "」の列が " + std::to_string(positions.size()) + " つあります（" + places +
         "）。";
}

std::string no_column_number(long long number, std::size_t column_count) {
  return "列番号 " + std::to_string(number) + " の列はありません（この表は 1〜" + std::to_string(column_count) +
         " 列です）。";
}

std::string unknown_filter_mode(std::string_view mode) { return "不正なモードです: " + std::string(mode); }

std::string recipe_column_missing(std::string_view header, std::size_t position) {
  return "条件の列「" + std::string(header) + "」（column.header）がこのファイルにありません（条件を作ったときは " +
         std::to_string(position) + " 列目）。";
}

std::string recipe_column_ambiguous(std::string_view header, std::size_t position, std::size_t count) {
  return "列「" + std::string(header) + "」がこのファイルに " + std::to_string(count) + " 列あり、条件の " +
         std::to_string(position) + " 列目はそのどれでもありません。";
}

}  // namespace sorvane::logic_messages
