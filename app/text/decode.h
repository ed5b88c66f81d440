#pragma once
// Strict character decoding into UTF-8. Encoding names are the normalized
// lowercase names: "utf-8-sig", "utf-8", "utf-16", "utf-16le", "utf-16be",
// "utf-32", "utf-32le", "utf-32be", "cp932", "shift_jis", "euc-jp", "iso-2022-jp". Invalid input is
// never replaced: decoding stops at the first invalid sequence and throws
// DecodeFailure naming the encoding and the byte offset.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

class JobProgress;

// True for "utf-8" and "utf-8-sig", whose decoded text is the input itself
// (less a byte-order mark), so callers can keep the bytes and skip a copy.
bool decodes_in_place(std::string_view encoding);

// For an in-place encoding: validates bytes as UTF-8 and returns how many
// leading bytes are not text (3 for a skipped byte-order mark, else 0).
std::size_t validate_in_place(std::string_view bytes, std::string_view encoding);

// Decodes bytes under encoding into a new UTF-8 string. With a progress,
// throws JobCancelled between blocks once it asks to stop.
std::string decode(std::string_view bytes, std::string_view encoding, const JobProgress* progress = nullptr);

}  // namespace sorvane
