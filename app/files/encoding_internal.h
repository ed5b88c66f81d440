#pragma once
// The steps of encoding_utils, declared for its tests (the loader also
// sniffs a byte-order mark with them).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::encoding_internal {

// The file's first head_size bytes; for a larger file (and tail_size > 0)
// followed by one line feed and its last tail_size bytes. Reads no more than
// that. Throws std::system_error with the operating system's text.
std::string read_sample(const std::filesystem::path& path, std::size_t head_size, std::size_t tail_size);

// The encoding a leading byte-order mark names, UTF-32 tested before UTF-16
// because FF FE starts both marks.
std::optional<std::string> sniff_bom(std::string_view raw);

// The share of 0x00 bytes in raw; 0 for an empty raw.
double nul_ratio(std::string_view raw);

// Trimmed, lowercased, "_" made "-", then the aliases ("sjis" -> "shift_jis").
std::string normalize_encoding_name(std::string_view name);

// True when raw holds only bytes below 0x80 and an ISO-2022-JP designation
// (ESC $ @, ESC $ B or ESC ( J): text that "utf-8" would decode without
// error, escapes and all.
bool looks_like_iso2022jp(std::string_view raw);

}  // namespace sorvane::encoding_internal
