#include "text/decode_replacing.h"

#include <algorithm>

#include "common/errors.h"
#include "text/decode.h"

namespace sorvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The name that reads on from the middle of the bytes: a byte-order mark is
// only taken at the very start, and its byte order holds throughout.
std::string continuation_name(std::string_view bytes, std::string_view encoding) {
  if (encoding == "utf-8-sig") return "utf-8";
  if (encoding == "utf-16") return bytes.starts_with("\xFE\xFF") ? "utf-16be" : "utf-16le";
  return std::string(encoding);
}

// Bytes skipped per step: one code unit, so that a wide reading stays aligned.
std::size_t unit_size(std::string_view encoding) {
  if (encoding == "utf-32") return 4;
  if (encoding.starts_with("utf-16")) return 2;
  return 1;
}

}  // namespace

ReplacedText decode_replacing(std::string_view bytes, std::string_view encoding, std::size_t max_replaced) {
  ReplacedText out;
  const std::string later = continuation_name(bytes, encoding);
  const std::size_t unit = unit_size(encoding);
  std::size_t pos = 0;
  bool after_invalid = false;
  while (pos < bytes.size() || pos == 0) {
    const std::string_view name = pos == 0 ? encoding : std::string_view(later);
    const std::string_view rest = bytes.substr(pos);
    try {
      out.text += decode(rest, name);
      break;
    } catch (const DecodeFailure& failure) {
      const std::size_t bad = failure.offset();  // into rest
      if (bad > 0) {
        out.text += decode(rest.substr(0, bad), name);
        after_invalid = false;
      }
      if (!after_invalid) {
        if (out.replaced == max_replaced) {
          out.stopped = true;
          break;
        }
        if (out.replaced++ == 0) out.first_offset = pos + bad;
        out.text += kReplacement;
      }
      after_invalid = true;
      pos += bad + std::min(unit, rest.size() - bad);
    }
  }
  return out;
}

}  // namespace sorvane
