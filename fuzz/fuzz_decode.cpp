// decode for each encoding: the first byte picks it. The result is valid
// UTF-8; a failure is a DecodeFailure naming that encoding and an offset
// inside the input. For the in-place encodings, validate_in_place agrees.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "text/decode.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::array<std::string_view, 10> kEncodings{"utf-8-sig", "utf-8", "utf-16",    "utf-16le", "utf-16be",
                                                        "utf-32",    "cp932", "shift_jis", "euc-jp",   "iso-2022-jp"};
  const std::string_view encoding = kEncodings[data[0] % kEncodings.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  bool decoded = false;
  try {
    const std::string text = sorvane::decode(bytes, encoding);
    if (sorvane::find_invalid_utf8(text) != std::string_view::npos) std::abort();
    decoded = true;
  } catch (const sorvane::DecodeFailure& e) {
    if (e.encoding() != encoding || e.offset() >= bytes.size()) std::abort();
  }
  if (sorvane::decodes_in_place(encoding)) {
    bool validated = false;
    try {
      const std::size_t skip = sorvane::validate_in_place(bytes, encoding);
      if (skip > bytes.size()) std::abort();
      validated = true;
    } catch (const sorvane::DecodeFailure& e) {
      if (e.offset() >= bytes.size()) std::abort();
    }
    if (validated != decoded) std::abort();
  }
  return 0;
}
