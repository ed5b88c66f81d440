#pragma once
// Whether a UTF-16 or UTF-32 reading of a file without a byte-order mark is
// plausibly a table. Any even-length run of bytes decodes as UTF-16, so a
// file in another encoding would otherwise "load" as one line of CJK-looking
// garbage.

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// True for the encodings that read any bytes as some text: "utf-16",
// "utf-16le", "utf-16be" and "utf-32".
bool is_wide_encoding(std::string_view encoding);

// Whether bytes start with the byte-order mark a wide encoding would take.
bool has_wide_bom(std::string_view bytes, std::string_view encoding);

// Whether a sample has the NUL bytes of UTF-16 text: at least 1 % of its
// bytes, at least three quarters of them at even or at odd offsets (the high
// bytes of ASCII characters), and line feeds in byte pairs with a NUL where
// the sample has any (a stray NUL in one-byte text is no UTF-16). Such bytes read as UTF-8 or a Japanese encoding give
// text interleaved with NUL characters, never a table.
bool has_utf16_nul_pattern(std::string_view sample);

// Whether a UTF-16 reading of the bytes in this encoding's byte order
// matches that pattern (NULs at odd offsets for little-endian, at even
// ones for big-endian): how far such a reading got says something.
bool matches_utf16_nul_pattern(std::string_view sample, std::string_view encoding);

// For a wide encoding and bytes without that encoding's byte-order mark:
// the reason the decoded text (UTF-8) is no table, or nothing when it may be
// one. A table's text holds line breaks (a UTF-16 file of several lines has
// the byte pair of a line feed, which no other encoding's bytes give when
// read two by two) and no control characters other than tab and line
// breaks, no private-use characters and no noncharacters.
std::optional<std::string> implausible_wide_text(std::string_view bytes, std::string_view text,
                                                 std::string_view encoding);

}  // namespace sorvane
