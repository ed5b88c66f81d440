#pragma once
// Decoding that keeps going: each invalid byte sequence becomes one U+FFFD
// (REPLACEMENT CHARACTER) and decoding goes on after it. Built on decode(),
// so it reads every encoding exactly as the strict decoders do wherever the
// bytes are valid. For opening a damaged file on the user's request only.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

struct ReplacedText {
  std::string text;              // UTF-8
  std::size_t replaced = 0;      // invalid sequences, each one U+FFFD
  std::size_t first_offset = 0;  // byte offset of the first, when replaced > 0
  bool stopped = false;          // more than max_replaced: text is incomplete
};

// Adjacent invalid bytes count as one sequence. A byte-order mark is taken
// as the strict decoder takes it, at the start only. Stops after
// max_replaced sequences: bytes that broken are no text in this encoding.
ReplacedText decode_replacing(std::string_view bytes, std::string_view encoding,
                              std::size_t max_replaced = static_cast<std::size_t>(-1));

}  // namespace sorvane
