#pragma once
// Pieces of the decoders shared between decode.cpp and the iconv backend.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

class JobProgress;

// The converters behind the names that are not UTF-8.
enum class Converter { Utf16Le, Utf16Be, Utf32Le, Utf32Be, Cp932, ShiftJis, EucJp, Iso2022Jp };

// Throws DecodeFailure for the sequence at offset of bytes, its message
// naming the encoding, the offset and the bytes found there.
[[noreturn]] void throw_decode_failure(std::string_view encoding, std::string_view bytes, std::size_t offset);

// Decodes bytes from offset start to the end with the C library's iconv and
// the adjustments that make it agree with the encoding's meaning. Failure
// offsets are offsets into bytes. Stops with JobCancelled between blocks
// once `progress` asks for it.
std::string decode_with_iconv(std::string_view bytes, std::size_t start, Converter converter,
                              std::string_view encoding, const JobProgress* progress = nullptr);

}  // namespace sorvane
