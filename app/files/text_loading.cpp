// Loading a text table whose encoding and separator nobody declares: the
// separators are ordered by how often they occur near the file's start, and
// each candidate encoding decodes the file once, after which its separators
// parse that same text until a parse is accepted.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "files/encoding_utils.h"
#include "files/loading_internal.h"
#include "files/text_file_bytes.h"
#include "table/csv/csv_reader.h"
#include "text/decode.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 3> kSeparators{',', '\t', ';'};
constexpr std::size_t kSeparatorSampleSize = 50000;
constexpr std::size_t kShownPairs = 12;

std::string read_small_sample(const fs::path& path, std::size_t size = kSeparatorSampleSize) {
  return read_file_bytes(path, size);
}

// Occurrences of the separator's bytes in the sample, none overlapping.
std::size_t sep_score_from_sample(std::string_view raw, std::string_view sep) {
  if (sep.empty()) return 0;
  std::size_t count = 0;
  for (std::size_t at = raw.find(sep); at != std::string_view::npos; at = raw.find(sep, at + sep.size())) ++count;
  return count;
}

struct Separator {
  char ch;
  std::size_t score;
};

// By score, highest first; equal scores keep the order comma, tab, semicolon.
std::vector<Separator> order_separators(std::string_view sample) {
  std::vector<Separator> order;
  for (char ch : kSeparators) order.push_back({ch, sep_score_from_sample(sample, std::string_view(&ch, 1))});
  std::stable_sort(order.begin(), order.end(), [](const Separator& a, const Separator& b) { return a.score > b.score; });
  return order;
}

// "{encoding} / sep='{separator}'", a tab written as backslash and t.
std::string tried_pair(std::string_view encoding, char separator) {
  std::string pair(encoding);
  pair += " / sep='";
  if (separator == '\t') {
    pair += "\\t";
  } else {
    pair += separator;
  }
  pair += '\'';
  return pair;
}

std::string failure_message(const std::vector<std::string>& tried, const std::optional<std::string>& last_error) {
  std::string pairs = "[";
  for (std::size_t i = 0; i < tried.size() && i < kShownPairs; ++i) {
    if (i) pairs += ", ";
    pairs += '"';
    for (char c : tried[i]) pairs += c == '\\' ? std::string("\\\\") : std::string(1, c);
    pairs += '"';
  }
  pairs += "]";
  return "CSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: " + pairs +
         (tried.size() > kShownPairs ? " ..." : "") + "\n最後のエラー: " +
         last_error.value_or("どの組み合わせでも1列にしか分かれませんでした");
}

}  // namespace

LoadResult load_text_table(const fs::path& path) {
  const std::vector<Separator> separators = order_separators(read_small_sample(path));
  const std::vector<std::string> candidates = get_encoding_candidates(path);

  TextFileBytes bytes(path);
  std::optional<std::string> last_error;
  std::vector<std::string> tried;
  for (const std::string& encoding : candidates) {
    const bool in_place = decodes_in_place(encoding);
    std::optional<std::string> decoded;
    std::size_t begin = 0;
    for (const Separator& sep : separators) {
      tried.push_back(tried_pair(encoding, sep.ch));
      try {
        if (in_place) {
          begin = bytes.validate(encoding);
        } else if (!decoded) {
          decoded = bytes.decode(encoding);
        }
        CsvParse parse = parse_csv(in_place ? bytes.view() : *decoded, {.separator = sep.ch}, begin);
        if (parse.column_count() == 1 && sep.score == 0) continue;
        Table table = std::move(parse).into_table(in_place ? bytes.take() : std::move(*decoded));
        return {std::move(table), "csv", encoding, sep.ch, {}};
      } catch (const DecodeFailure& e) {
        last_error = e.what();
        break;
      } catch (const std::exception& e) {
        last_error = e.what();
      }
    }
  }
  throw RuntimeFailure(failure_message(tried, last_error));
}

}  // namespace sorvane
