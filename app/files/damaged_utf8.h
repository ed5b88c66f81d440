#pragma once
// Whether bytes that fail as UTF-8 are still UTF-8 text with a few broken
// places (a cut-off character, a damaged run). Legacy Japanese encodings
// read most UTF-8 bytes without error, as garbage, so such a file must not
// fall through to them.

#include <string_view>

namespace sorvane {

// True when the bytes hold at least eight well-formed multibyte UTF-8
// sequences and at least eight times as many of them as broken places
// (runs of bytes that start no well-formed sequence). Text in Shift_JIS,
// Windows-31J or EUC-JP breaks at nearly every character it has outside
// ASCII, so it never qualifies.
bool is_damaged_utf8(std::string_view bytes);

}  // namespace sorvane
