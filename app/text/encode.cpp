#include "text/encode.h"

#include <array>

#include "text/encode_internal.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

using namespace encode_internal;

struct Named {
  std::string_view name;
  EncodingChoice choice;
};
constexpr std::array<Named, 10> kNames{{
    {"utf-8-sig", {Encoding::Utf8, true}},
    {"utf-8", {Encoding::Utf8, false}},
    {"utf-16", {Encoding::Utf16Le, true}},
    {"utf-16le", {Encoding::Utf16Le, false}},
    {"utf-16be", {Encoding::Utf16Be, false}},
    {"utf-32", {Encoding::Utf32Le, true}},
    {"cp932", {Encoding::Cp932, false}},
    {"shift_jis", {Encoding::ShiftJis, false}},
    {"euc-jp", {Encoding::EucJp, false}},
    {"iso-2022-jp", {Encoding::Iso2022Jp, false}},
}};

// UTF-8 passes through, whole characters only.
Encoder::Result copy_utf8(std::string_view text, char* out) {
  const std::size_t whole = whole_utf8_prefix(text);
  std::memcpy(out, text.data(), whole);
  return {whole, out + whole, false};
}

template <bool kBigEndian, std::size_t kUnit>
char* put_unit(char* w, char32_t unit) {
  for (std::size_t b = 0; b < kUnit; ++b) {
    const std::size_t shift = 8 * (kBigEndian ? kUnit - 1 - b : b);
    *w++ = static_cast<char>((unit >> shift) & 0xFF);
  }
  return w;
}

// UTF-16 and UTF-32 hold every character: eight ASCII bytes at once, else
// one character (UTF-16: beyond U+FFFF as a surrogate pair).
template <bool kBigEndian, std::size_t kUnit>
Encoder::Result encode_units(std::string_view text, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  char* w = out;
  while (i < n) {
    if (i + 8 <= n && ascii8(text.data() + i)) {
      for (std::size_t k = 0; k < 8; ++k) w = put_unit<kBigEndian, kUnit>(w, p[i + k]);
      i += 8;
      continue;
    }
    const std::size_t length = utf8_length(p[i]);
    if (i + length > n) break;
    const char32_t c = utf8_code_point(p + i, length);
    if (kUnit == 2 && c >= 0x10000) {
      w = put_unit<kBigEndian, kUnit>(w, 0xD800 + ((c - 0x10000) >> 10));
      w = put_unit<kBigEndian, kUnit>(w, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      w = put_unit<kBigEndian, kUnit>(w, c);
    }
    i += length;
  }
  return {i, w, false};
}

}  // namespace

std::optional<EncodingChoice> encoding_by_name(std::string_view name) {
  for (const Named& n : kNames)
    if (n.name == name) return n.choice;
  return std::nullopt;
}

std::string_view encoding_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return "utf-8";
    case Encoding::Utf16Le: return "utf-16le";
    case Encoding::Utf16Be: return "utf-16be";
    case Encoding::Utf32Le: return "utf-32le";
    case Encoding::Utf32Be: return "utf-32be";
    case Encoding::Cp932: return "cp932";
    case Encoding::ShiftJis: return "shift_jis";
    case Encoding::EucJp: return "euc-jp";
    default: return "iso-2022-jp";
  }
}

std::string_view byte_order_mark(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return "\xEF\xBB\xBF";
    case Encoding::Utf16Le: return "\xFF\xFE";
    case Encoding::Utf16Be: return "\xFE\xFF";
    case Encoding::Utf32Le: return std::string_view("\xFF\xFE\0\0", 4);
    case Encoding::Utf32Be: return std::string_view("\0\0\xFE\xFF", 4);
    default: return {};
  }
}

Encoder::Result Encoder::encode(std::string_view text, char* out) {
  switch (encoding_) {
    case Encoding::Utf8: return copy_utf8(text, out);
    case Encoding::Utf16Le: return encode_units<false, 2>(text, out);
    case Encoding::Utf16Be: return encode_units<true, 2>(text, out);
    case Encoding::Utf32Le: return encode_units<false, 4>(text, out);
    case Encoding::Utf32Be: return encode_units<true, 4>(text, out);
    default: return encode_japanese(encoding_, text, out, shift_);
  }
}

char* Encoder::finish(char* out) { return encoding_ == Encoding::Iso2022Jp ? finish_iso2022jp(out, shift_) : out; }

std::size_t find_unencodable(std::string_view text, Encoding encoding) {
  // Unicode encodings hold every character of valid UTF-8.
  if (encoding <= Encoding::Utf32Be) return std::string_view::npos;
  // Called for every cell of a table: the room is on the stack.
  constexpr std::size_t kPiece = 1024;
  char room[Encoder::max_output(kPiece)];
  Encoder encoder(encoding);
  std::size_t done = 0;
  while (done < text.size()) {
    const Encoder::Result r = encoder.encode(text.substr(done, kPiece), room);
    done += r.read;
    if (r.unencodable) return done;
    if (r.read == 0) break;  // text ends in a cut-off character
  }
  return std::string_view::npos;
}

std::optional<std::string> encode_text(std::string_view text, Encoding encoding) {
  std::string out(Encoder::max_output(text.size()), '\0');
  Encoder encoder(encoding);
  const Encoder::Result r = encoder.encode(text, out.data());
  if (r.unencodable) return std::nullopt;
  out.resize(static_cast<std::size_t>(encoder.finish(r.end) - out.data()));
  return out;
}

}  // namespace sorvane
