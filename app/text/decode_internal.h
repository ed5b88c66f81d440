#pragma once
// Pieces of the decoders shared between decode.cpp and the converters.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/job_progress.h"

namespace sorvane {

// The converters behind the names that are not UTF-8.
enum class Converter { Utf16Le, Utf16Be, Utf32Le, Utf32Be, Cp932, ShiftJis, EucJp, Iso2022Jp };

// Throws DecodeFailure for the sequence at offset of bytes, its message
// naming the encoding, the offset and the bytes found there.
[[noreturn]] void throw_decode_failure(std::string_view encoding, std::string_view bytes, std::size_t offset);

// Decodes bytes from offset start to the end. Failure offsets are offsets
// into bytes. With a progress, stops with JobCancelled between blocks once it
// asks to.
std::string decode_utf16_32(std::string_view bytes, std::size_t start, Converter converter, std::string_view encoding,
                            const JobProgress* progress);
std::string decode_japanese(std::string_view bytes, Converter converter, std::string_view encoding,
                            const JobProgress* progress);

// The UTF-8 text a converter writes. The input is taken in blocks; before
// each, room() makes the string long enough for the block's worst case, so
// the writing needs no checks. Only that room ahead of the writing is ever
// filled with zeros (a rejected input costs what was decoded, not its size).
class Utf8Output {
 public:
  // Room for the whole text is taken once the first block has decoded, so
  // an input rejected in its first block costs only that block.
  Utf8Output(std::size_t input_size, const JobProgress* progress)
      : expected_(input_size + input_size / 2 + 16), progress_(progress) {}

  // Where the next `bytes` bytes of text can be written.
  // Every block asks for room first, so this is where a cancel is seen.
  char* room(std::size_t bytes) {
    throw_if_cancelled(progress_);
    const std::size_t needed = written_ + bytes;
    if (needed > text_.size()) {
      if (needed > text_.capacity()) text_.reserve(written_ == 0 ? needed : std::max(needed, expected_));
      text_.resize(needed);
    }
    return text_.data() + written_;
  }
  void wrote_until(const char* end) { written_ = static_cast<std::size_t>(end - text_.data()); }

  std::string finish() {
    text_.resize(written_);
    return std::move(text_);
  }

 private:
  std::size_t expected_;  // most texts are at most 1.5 times their input
  const JobProgress* progress_;
  std::string text_;
  std::size_t written_ = 0;
};

// Input bytes taken per block, and the most text a block can give: no
// character takes more than three UTF-8 bytes per input byte, and one that
// starts in a block may end past it.
inline constexpr std::size_t kBlockBytes = 4096;
inline constexpr std::size_t room_for_block(std::size_t block_bytes) { return 3 * block_bytes + 4; }

}  // namespace sorvane
