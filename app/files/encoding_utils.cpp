#include "files/encoding_utils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include <uchardet.h>

#include "common/ascii.h"
#include "common/errors.h"
#include "common/file.h"
#include "common/file_position.h"
#include "common/utf8_path.h"
#include "files/encoding_internal.h"
#include "files/files_messages.h"
#include "text/decode.h"

namespace sorvane {

namespace encoding_internal {
namespace {

namespace fs = std::filesystem;

// Appends up to count bytes; a file that shrank since its size was taken
// just gives fewer.
void read_into(std::string& out, std::FILE* file, std::size_t count, const fs::path& path) {
  const std::size_t old = out.size();
  out.resize(old + count);
  const std::size_t got = std::fread(out.data() + old, 1, count, file);
  if (got < count && std::ferror(file)) throw errno_error(path);
  out.resize(old + got);
}

}  // namespace

std::string read_sample(const fs::path& path, std::size_t head_size, std::size_t tail_size) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) throw std::system_error(ec, utf8_path(path));
  const File file(path, "rb");
  std::string raw;
  read_into(raw, file.get(), static_cast<std::size_t>(std::min<std::uintmax_t>(head_size, size)), path);
  if (size <= head_size || tail_size == 0) return raw;
  raw += '\n';
  const std::uintmax_t tail_start = size > tail_size ? size - tail_size : 0;
  try {
    seek_to(file.get(), tail_start);
  } catch (const std::system_error& failure) {
    throw std::system_error(failure.code(), utf8_path(path));  // naming the file, as a failed read does
  }
  read_into(raw, file.get(), tail_size, path);
  return raw;
}

std::optional<std::string> sniff_bom(std::string_view raw) {
  if (raw.starts_with("\xEF\xBB\xBF")) return "utf-8-sig";
  if (raw.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || raw.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return "utf-32";
  }
  if (raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF")) return "utf-16";
  return std::nullopt;
}

double nul_ratio(std::string_view raw) {
  if (raw.empty()) return 0.0;
  return static_cast<double>(std::count(raw.begin(), raw.end(), '\0')) / static_cast<double>(raw.size());
}

std::string normalize_encoding_name(std::string_view name) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = name.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  name = name.substr(first, name.find_last_not_of(kSpace) - first + 1);
  std::string n(name);
  for (char& c : n) {
    c = ascii_lower(c);
    if (c == '_') c = '-';
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kAliases{{
      {"sjis", "shift_jis"},
      {"shift-jis", "shift_jis"},
      {"eucjp", "euc-jp"},
      {"iso2022-jp", "iso-2022-jp"},
      {"utf8", "utf-8"},
      {"utf8-sig", "utf-8-sig"},
  }};
  for (const auto& [alias, target] : kAliases) {
    if (n == alias) return std::string(target);
  }
  return n;
}

bool looks_like_iso2022jp(std::string_view raw) {
  if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    return false;
  }
  return raw.find("\x1B$@") != std::string_view::npos || raw.find("\x1B$B") != std::string_view::npos ||
         raw.find("\x1B(J") != std::string_view::npos;
}

}  // namespace encoding_internal

namespace {

using namespace encoding_internal;

// The spellings a detector's answer may have to be taken; compared after
// normalizing both sides.
constexpr std::array<std::string_view, 19> kDetectorAllowList{
    "sjis",       "cp932", "utf_8",  "euc_jp", "utf_16", "utf_32",   "utf_16be", "utf_16le",  "shift_jis",  "utf_8_sig",
    "iso2022_jp", "utf-8", "euc-jp", "utf-16", "utf-32", "utf-16be", "utf-16le", "utf-8-sig", "iso-2022-jp"};

bool allowed_from_detector(const std::string& normalized) {
  return std::any_of(kDetectorAllowList.begin(), kDetectorAllowList.end(),
                     [&](std::string_view s) { return normalize_encoding_name(s) == normalized; });
}

// The detector's name, when it is sure enough and one we can decode.
std::optional<std::string> detector_name(const CharsetDetector& detector, std::string_view raw, double threshold) {
  try {
    const CharsetDetector::Guess guess = detector.detect(raw);
    if (guess.name.empty() || !(guess.confidence >= threshold)) return std::nullopt;
    std::string name = normalize_encoding_name(guess.name);
    if (allowed_from_detector(name)) return name;
  } catch (...) {
    // A detector that fails only loses its vote.
  }
  return std::nullopt;
}

class Uchardet final : public CharsetDetector {
 public:
  Guess detect(std::string_view sample) const override {
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud) throw std::bad_alloc();
    if (uchardet_handle_data(ud.get(), sample.data(), sample.size()) != 0) return {};
    uchardet_data_end(ud.get());
#ifdef SORVANE_UCHARDET_HAS_CONFIDENCE
    if (uchardet_get_n_candidates(ud.get()) == 0) return {};
    const char* name = uchardet_get_encoding(ud.get(), 0);
    return {name != nullptr ? name : "", uchardet_get_confidence(ud.get(), 0)};
#else
    // Before 0.0.8 the library reports only a name, and only one it already
    // judged likely. Taken as confidence 0 it could never count, and an
    // EUC-JP file would be tried as cp932 first, which reads most EUC-JP
    // text without error as garbage.
    const char* name = uchardet_get_charset(ud.get());
    if (name == nullptr || *name == '\0') return {};
    return {name, 1.0};
#endif
  }
};

}  // namespace

std::shared_ptr<const CharsetDetector> default_charset_detector() { return std::make_shared<const Uchardet>(); }

std::vector<std::string> get_encoding_candidates(const std::filesystem::path& path, std::size_t sample_size,
                                                 std::size_t tail_size, double threshold,
                                                 const CharsetDetector* detector) {
  const std::string raw = read_sample(path, sample_size, tail_size);
  std::vector<std::string> names;
  if (std::optional<std::string> bom = sniff_bom(raw)) names.push_back(*bom);
  // ISO-2022-JP is 7-bit, so "utf-8-sig" would read it, escapes and all; its
  // designations in an otherwise ASCII sample count like a byte-order mark.
  if (looks_like_iso2022jp(raw)) names.push_back("iso-2022-jp");
  names.insert(names.end(), {"utf-8-sig", "utf-8"});
  if (nul_ratio(raw) >= 0.01) names.insert(names.end(), {"utf-16", "utf-16le", "utf-16be"});
  if (detector != nullptr) {
    if (std::optional<std::string> name = detector_name(*detector, raw, threshold)) {
      // A Shift_JIS file is as a rule made on Windows, whose Shift_JIS is
      // cp932: six codes (～ ∥ － ￠ ￡ ￢) mean other characters in plain
      // shift_jis, which stays behind as a fallback.
      names.push_back(*name == "shift_jis" ? "cp932" : *name);
    }
  }
  names.insert(names.end(), {"cp932", "shift_jis", "euc-jp", "iso-2022-jp", "utf-16", "utf-16le", "utf-16be"});

  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    std::string n = normalize_encoding_name(name);
    if (std::find(kept.begin(), kept.end(), n) == kept.end()) kept.push_back(std::move(n));
  }
  return kept;
}

std::string detect_encoding(const std::filesystem::path& path, std::size_t sample_size, std::size_t tail_size,
                            double threshold, const CharsetDetector* detector) {
  const std::string raw = read_sample(path, sample_size, tail_size);
  const std::vector<std::string> candidates =
      get_encoding_candidates(path, sample_size, tail_size, threshold, detector);
  std::string last_error;
  for (const std::string& encoding : candidates) {
    try {
      if (decodes_in_place(encoding)) {
        validate_in_place(raw, encoding);
      } else {
        decode(raw, encoding);
      }
      return encoding;
    } catch (const DecodeFailure& failure) {
      last_error = failure.what();
    }
  }
  throw RuntimeFailure(files_messages::encoding_detection_failed(candidates, last_error));
}

bool starts_with_byte_order_mark(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  return sniff_bom(std::string_view(head, static_cast<std::size_t>(in.gcount()))).has_value();
}

}  // namespace sorvane
