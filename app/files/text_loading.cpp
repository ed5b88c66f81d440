// Loading a text table whose encoding and separator nobody declares: the
// separators are ordered by how often they occur near the file's start, and
// each candidate encoding decodes the file once, after which its separators
// parse that same text until a parse is accepted.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "common/errors.h"
#include "common/job_progress.h"
#include "files/damaged_utf8.h"
#include "files/encoding_internal.h"
#include "files/encoding_utils.h"
#include "files/file_signature.h"
#include "files/files_messages.h"
#include "files/load_failures.h"
#include "files/loading_internal.h"
#include "files/os_failure.h"
#include "files/text_file_bytes.h"
#include "files/wide_text_check.h"
#include "table/csv/csv_reader.h"
#include "text/decode.h"
#include "text/decode_replacing.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 3> kSeparators{',', '\t', ';'};
constexpr std::size_t kSeparatorSampleSize = 50000;
constexpr std::size_t kShownPairs = 12;
// More broken places than this and the bytes are no text in the encoding:
// nothing is offered to replace them.
constexpr std::size_t kMaxReplaced = 10000;

std::string read_small_sample(const fs::path& path, std::size_t size = kSeparatorSampleSize) {
  return read_file_bytes(path, size);
}

struct Separator {
  char ch;
  std::size_t score;
};

// Occurrences of each separator in the sample. In ISO-2022-JP text the
// bytes between an escape to JIS X 0208/0212 (ESC $ …) or to half-width
// katakana (ESC ( I, SO) and the escape back to ASCII (ESC ( B, ESC ( J, SI)
// are character codes, among them 0x2C and 0x3B: only the ASCII runs count.
std::array<std::size_t, kSeparators.size()> separator_counts(std::string_view sample) {
  std::array<std::size_t, kSeparators.size()> counts{};
  bool ascii = true;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const char c = sample[i];
    if (c == '\x1B' && i + 1 < sample.size()) {
      if (sample[i + 1] == '$') ascii = false;
      else if (sample[i + 1] == '(' && i + 2 < sample.size()) ascii = sample[i + 2] != 'I';
      continue;
    }
    if (c == '\x0E') ascii = false;
    else if (c == '\x0F' || c == '\n') ascii = true;  // ISO-2022-JP is back in ASCII where a line ends
    if (!ascii) continue;
    for (std::size_t k = 0; k < kSeparators.size(); ++k)
      if (c == kSeparators[k]) ++counts[k];
  }
  return counts;
}

// By score, highest first; equal scores keep the order comma, tab, semicolon.
std::vector<Separator> order_separators(std::string_view sample) {
  const auto counts = separator_counts(sample);
  std::vector<Separator> order;
  for (std::size_t k = 0; k < kSeparators.size(); ++k) order.push_back({kSeparators[k], counts[k]});
  std::stable_sort(order.begin(), order.end(),
                   [](const Separator& a, const Separator& b) { return a.score > b.score; });
  return order;
}

// Text with no control character but tab and line breaks. Where no line
// holds a separator, only such text is a one-column table; other bytes are
// a file of another kind.
bool is_plain_text(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) return false;
  }
  return true;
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

// Zero bytes, or only a byte-order mark and line breaks: a file that really
// holds nothing loads as an empty table.
bool holds_no_text(std::string_view sample) {
  if (sample.size() >= kSeparatorSampleSize) return false;
  if (std::optional<std::string> bom = encoding_internal::sniff_bom(sample)) {
    sample.remove_prefix(*bom == "utf-8-sig" ? 3 : *bom == "utf-32" ? 4 : 2);
    return sample.find_first_not_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
  }
  return sample.find_first_not_of("\r\n") == std::string_view::npos;
}

// The likeliest encoding read with U+FFFD for each invalid sequence, then
// the separators in order as in a strict trial.
LoadResult load_replacing(std::string_view bytes, const std::string& encoding,
                          const std::vector<Separator>& separators) {
  try {
    ReplacedText replaced = decode_replacing(bytes, encoding, kMaxReplaced);
    if (replaced.stopped) throw RuntimeFailure(files_messages::too_many_undecodable(kMaxReplaced, encoding));
    const std::size_t first_line = line_at_byte(bytes, replaced.first_offset, encoding);
    std::optional<std::string> last_error;
    for (const Separator& sep : separators) {
      try {
        CsvParse parse = parse_csv(replaced.text, {.separator = sep.ch});
        const bool one_column = parse.column_count() == 1 && sep.score == 0;
        if (one_column &&
            !(separators.front().score == 0 && &sep == &separators.front() && is_plain_text(replaced.text)))
          continue;
        TextFileFormat format = text_file_format(bytes.substr(0, 4), encoding, sep.ch, replaced.text);
        LoadResult result{std::move(parse).into_table(std::move(replaced.text)),
                          "csv",
                          encoding,
                          one_column ? std::nullopt : std::optional<char>(sep.ch),
                          {}};
        result.text_format = format;
        result.replaced = replaced.replaced;
        result.first_replaced_line = first_line;
        return result;
      } catch (const ResourceFailure&) {
        throw;
      } catch (const RuntimeFailure& e) {
        last_error = e.what();
      }
    }
    throw RuntimeFailure(last_error.value_or(files_messages::no_separator_found()));
  } catch (const std::bad_alloc&) {
    throw ResourceFailure(files_messages::text_out_of_memory());
  }
}

}  // namespace

LoadResult load_text_table(const fs::path& path, const LoadOptions& options, JobProgress* progress) {
  require_regular_file(path);
  std::string sample;
  std::vector<std::string> candidates;
  try {
    sample = read_small_sample(path);
    if (std::optional<std::string> other = other_file_kind(sample)) throw RuntimeFailure(*other);
    if (holds_no_text(sample)) return {Table(), "csv", std::nullopt, std::nullopt, std::nullopt};
    candidates = get_encoding_candidates(path);
  } catch (const OsFailure&) {
    throw;
  } catch (const std::system_error& e) {
    throw os_failure(e, path);
  }
  const std::vector<Separator> separators = order_separators(sample);
  const bool utf16_nuls = has_utf16_nul_pattern(sample);

  // The bar runs over the bytes as they are read, then starts over for
  // their parsing: each step fills its own bar.
  std::error_code size_error;
  const std::uint64_t file_size = fs::file_size(path, size_error);
  if (progress) progress->set_total(size_error ? 0 : file_size);
  TextFileBytes bytes(path, progress);
  std::optional<std::string> last_error;
  std::vector<std::string> tried;
  LoadFailures failures;
  // Set once a UTF-8 name fails: whether the file is UTF-8 with a few broken
  // places, which the legacy encodings would read as garbage.
  bool damaged_utf8 = false;
  // Where the first NUL byte is, once the bytes are read: no encoding but
  // UTF-16/32 puts one in text, so the line that holds it is the reason.
  std::optional<std::size_t> first_nul;
  // No separator anywhere in the sample: a one-column table, if the text is
  // text at all.
  const bool no_separator = separators.front().score == 0;
  for (const std::string& encoding : candidates) {
    if (damaged_utf8 && !decodes_in_place(encoding) && !is_wide_encoding(encoding)) {
      tried.push_back(tried_pair(encoding, separators.front().ch));
      last_error = files_messages::reads_as_mojibake(encoding);
      failures.not_a_table(encoding, *last_error);
      continue;
    }
    if (utf16_nuls && !is_wide_encoding(encoding)) {
      tried.push_back(tried_pair(encoding, separators.front().ch));
      last_error = files_messages::reads_with_nuls(encoding);
      failures.not_a_table(encoding, *last_error);
      continue;
    }
    const bool in_place = decodes_in_place(encoding);
    std::optional<std::string> decoded;
    std::size_t begin = 0;
    for (const Separator& sep : separators) {
      tried.push_back(tried_pair(encoding, sep.ch));
      try {
        if (!is_wide_encoding(encoding)) {
          if (!first_nul) first_nul = bytes.bytes().find('\0');
          if (*first_nul != std::string_view::npos) {
            last_error = files_messages::nul_byte_at_line(line_at_byte(bytes.bytes(), *first_nul, encoding));
            failures.parse_failed(encoding, *last_error);
            break;
          }
        }
        if (in_place) {
          begin = bytes.validate(encoding);
        } else if (!decoded) {
          decoded = bytes.decode(encoding);
          if (std::optional<std::string> why = implausible_wide_text(sample, *decoded, encoding)) {
            last_error = *why;
            failures.not_a_table(encoding, *why);
            break;
          }
        }
        const std::string_view text = in_place ? bytes.view() : std::string_view(*decoded);
        if (progress) {
          progress->set_total(text.size() - begin);
          progress->set_done(0);
        }
        CsvParse parse = parse_csv(text, {.separator = sep.ch, .progress = progress}, begin);
        const bool one_column = parse.column_count() == 1 && sep.score == 0;
        // Only the first separator's parse may give it: where that parse
        // failed, a line past the sample holds a separator after all.
        if (one_column && !(no_separator && &sep == &separators.front() && is_plain_text(text.substr(begin)))) {
          failures.discarded(encoding);
          continue;
        }
        const TextFileFormat format = text_file_format(std::string_view(sample).substr(0, 4), encoding, sep.ch,
                                                       in_place ? bytes.view().substr(begin) : *decoded);
        Table table = std::move(parse).into_table(in_place ? bytes.take() : TextStore(std::move(*decoded)));
        // The parse counts text bytes, which differ from the file's (header,
        // decoding): the bar is full once the table stands.
        if (progress) progress->set_done(progress->total());
        // A one-column table has no separator to report.
        LoadResult result{
            std::move(table), "csv", encoding, one_column ? std::nullopt : std::optional<char>(sep.ch), {}};
        result.text_format = format;
        return result;
      } catch (const DecodeFailure& e) {
        last_error = e.what();
        failures.decode_failed(bytes.bytes(), e);
        if (in_place && !damaged_utf8) damaged_utf8 = is_damaged_utf8(bytes.bytes());
        break;
      } catch (...) {
        last_error = failures.trial_failed(encoding, std::current_exception());
      }
    }
  }
  std::string message = files_messages::text_load_failed(tried, kShownPairs, last_error);
  if (std::optional<std::string> best = failures.best()) message = *best + "\n\n" + message;
  const std::optional<std::string> undecodable = failures.undecodable_encoding();
  if (!undecodable) throw RuntimeFailure(message);
  if (options.replace_invalid) return load_replacing(bytes.bytes(), *undecodable, separators);
  try {
    const ReplacedText replaced = decode_replacing(bytes.bytes(), *undecodable, kMaxReplaced);
    if (replaced.stopped) throw RuntimeFailure(message);
    throw UndecodableBytesFailure(message, *undecodable, replaced.replaced,
                                  line_at_byte(bytes.bytes(), replaced.first_offset, *undecodable));
  } catch (const std::bad_alloc&) {
    throw ResourceFailure(files_messages::text_out_of_memory());
  }
}

}  // namespace sorvane
