#include "text/decode.h"

#include <array>
#include <utility>

#include "common/errors.h"
#include "text/decode_internal.h"
#include "text/text_messages.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct Named {
  std::string_view name;
  Converter converter;
};
constexpr std::array<Named, 8> kFixedConverters{{
    {"utf-16le", Converter::Utf16Le},
    {"utf-16be", Converter::Utf16Be},
    {"utf-32le", Converter::Utf32Le},  // the names encoding_name gives what the encoders write
    {"utf-32be", Converter::Utf32Be},
    {"cp932", Converter::Cp932},
    {"shift_jis", Converter::ShiftJis},
    {"euc-jp", Converter::EucJp},
    {"iso-2022-jp", Converter::Iso2022Jp},
}};

// "utf-16" and "utf-32": the byte-order mark chooses the order and is
// skipped; without one, little-endian. Returns the converter and the mark's
// length.
std::pair<Converter, std::size_t> by_byte_order_mark(std::string_view bytes, bool utf32) {
  if (utf32) {
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return {Converter::Utf32Le, 4};
    if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return {Converter::Utf32Be, 4};
    return {Converter::Utf32Le, 0};
  }
  if (bytes.starts_with("\xFF\xFE")) return {Converter::Utf16Le, 2};
  if (bytes.starts_with("\xFE\xFF")) return {Converter::Utf16Be, 2};
  return {Converter::Utf16Le, 0};
}

}  // namespace

void throw_decode_failure(std::string_view encoding, std::string_view bytes, std::size_t offset) {
  throw DecodeFailure(std::string(encoding), offset, text_messages::undecodable_bytes(encoding, bytes, offset));
}

bool decodes_in_place(std::string_view encoding) { return encoding == "utf-8" || encoding == "utf-8-sig"; }

std::size_t validate_in_place(std::string_view bytes, std::string_view encoding) {
  if (!decodes_in_place(encoding)) {
    throw InvalidArgument(text_messages::not_usable_in_place(encoding));
  }
  const std::size_t skip = encoding == "utf-8-sig" && bytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  const std::size_t bad = find_invalid_utf8(bytes.substr(skip));
  if (bad != std::string_view::npos) throw_decode_failure(encoding, bytes, skip + bad);
  return skip;
}

std::string decode(std::string_view bytes, std::string_view encoding, const JobProgress* progress) {
  if (decodes_in_place(encoding)) return std::string(bytes.substr(validate_in_place(bytes, encoding)));
  if (encoding == "utf-16" || encoding == "utf-32") {
    const auto [converter, skip] = by_byte_order_mark(bytes, encoding == "utf-32");
    return decode_utf16_32(bytes, skip, converter, encoding, progress);
  }
  for (const Named& n : kFixedConverters) {
    if (n.name != encoding) continue;
    if (n.converter == Converter::Utf16Le || n.converter == Converter::Utf16Be || n.converter == Converter::Utf32Le ||
        n.converter == Converter::Utf32Be)
      return decode_utf16_32(bytes, 0, n.converter, encoding, progress);
    return decode_japanese(bytes, n.converter, encoding, progress);
  }
  throw InvalidArgument(text_messages::unknown_encoding(encoding));
}

}  // namespace sorvane
