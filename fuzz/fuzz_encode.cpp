// Text into each encoding. The first byte chooses the encoding; the rest,
// made valid UTF-8 (as every decoder gives it), is encoded whole and in two
// pieces. Either all of it is written, alike both ways, and the bytes read
// back as a text that encodes to the same bytes (an encoding may write two
// characters alike, as Shift_JIS may), or the encoder stops at a character
// find_unencodable names too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/decode.h"
#include "text/decode_replacing.h"
#include "text/encode.h"

namespace {

using sorvane::Encoding;

constexpr Encoding kEncodings[] = {Encoding::Utf8,     Encoding::Utf16Le, Encoding::Utf16Be,
                                   Encoding::Utf32Le,  Encoding::Utf32Be, Encoding::Cp932,
                                   Encoding::ShiftJis, Encoding::EucJp,   Encoding::Iso2022Jp};

// Encodes in pieces split at `cut` (a character cut there waits for the
// next piece); the bytes, or nothing when it met an unencodable character.
std::optional<std::string> in_pieces(std::string_view text, Encoding encoding, std::size_t cut) {
  sorvane::Encoder encoder(encoding);
  std::vector<char> out(sorvane::Encoder::max_output(text.size()));
  char* end = out.data();
  std::size_t done = 0;
  for (const std::size_t stop : {cut, text.size()}) {
    const auto r = encoder.encode(text.substr(done, stop - done), end);
    end = r.end;
    done += r.read;
    if (r.unencodable) return std::nullopt;
  }
  if (done != text.size()) std::abort();
  end = encoder.finish(end);
  return std::string(out.data(), end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Encoding encoding = kEncodings[data[0] % std::size(kEncodings)];
  const std::string text =
      sorvane::decode_replacing(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "utf-8", size)
          .text;

  const std::size_t unencodable = sorvane::find_unencodable(text, encoding);
  const std::optional<std::string> whole = sorvane::encode_text(text, encoding);
  if (whole.has_value() != (unencodable == std::string_view::npos)) std::abort();
  const std::optional<std::string> pieces = in_pieces(text, encoding, text.size() / 2);
  if (pieces.has_value() != whole.has_value()) std::abort();
  if (!whole) return 0;
  if (*pieces != *whole) std::abort();
  if (sorvane::encode_text(sorvane::decode(*whole, sorvane::encoding_name(encoding)), encoding) != whole) std::abort();
  return 0;
}
