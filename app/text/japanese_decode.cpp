// The Japanese decoders: cp932, shift_jis and euc-jp read one byte or one
// two-byte character (EUC-JP: also a three-byte one) at a time, each with
// one table lookup; ISO-2022-JP adds its shift state. The tables are
// generated from the reference vectors (make_decode_tables.py), so the
// meaning is the same on every system and needs no platform converter.

#include <cstdint>
#include <cstring>

#include "text/decode_internal.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

// The characters of two-byte codes, rows of leads by columns of trails.
struct PairTable {
  unsigned char lead_min, lead_max, trail_min, trail_max;
  const std::uint16_t* codes;

  // The character of lead and trail, 0 when they make none.
  std::uint16_t find(unsigned char lead, unsigned char trail) const {
    const unsigned row = static_cast<unsigned>(lead - lead_min);  // wraps when below
    const unsigned column = static_cast<unsigned>(trail - trail_min);
    const unsigned width = static_cast<unsigned>(trail_max - trail_min) + 1;
    if (row > static_cast<unsigned>(lead_max - lead_min) || column >= width) return 0;
    return codes[row * width + column];
  }
};

constexpr std::uint16_t kNotAlone = 0xFFFF;

#include "text/decode_tables.inc"

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

std::uint64_t load8(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Eight ASCII bytes (none with the high bit set).
bool ascii8(const unsigned char* p) { return (load8(p) & kHighBits) == 0; }

// Eight ASCII bytes none of which is ESC.
bool ascii8_without_escape(const unsigned char* p) {
  const std::uint64_t v = load8(p);
  const std::uint64_t escapes = v ^ (kLowBits * 0x1B);
  return ((v | ((escapes - kLowBits) & ~escapes)) & kHighBits) == 0;
}

class JapaneseDecoder {
 public:
  JapaneseDecoder(std::string_view bytes, std::string_view encoding, const JobProgress* progress)
      : bytes_(bytes),
        data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        encoding_(encoding),
        out_(bytes.size(), progress) {}

  // Shift_JIS and Windows-31J: a byte that is no character alone starts a
  // two-byte one or is invalid.
  std::string shift_jis(const std::uint16_t (&single)[256], const PairTable& pair) {
    return decode_blocks([&](char*& w, std::size_t i) -> std::size_t {
      const std::uint16_t alone = single[data_[i]];
      if (alone != kNotAlone) {
        w = put_utf8(w, alone);
        return 1;
      }
      const std::uint16_t code = i + 1 < size_ ? pair.find(data_[i], data_[i + 1]) : 0;
      if (code == 0) fail(w, i);
      w = put_utf8(w, code);
      return 2;
    });
  }

  // ASCII, and characters of two bytes (8E: half-width katakana) or of three
  // (8F: JIS X 0212).
  std::string euc_jp() {
    return decode_blocks([&](char*& w, std::size_t i) -> std::size_t {
      const unsigned char b = data_[i];
      if (b < 0x80) {
        *w++ = static_cast<char>(b);
        return 1;
      }
      std::uint16_t code = 0;
      std::size_t length = 2;
      if (b == 0x8F) {
        length = 3;
        if (i + 2 < size_) code = kEucJpJisX0212.find(data_[i + 1], data_[i + 2]);
      } else if (i + 1 < size_) {
        code = kEucJpPair.find(b, data_[i + 1]);
      }
      if (code == 0) fail(w, i);
      w = put_utf8(w, code);
      return length;
    });
  }

  // Seven-bit bytes under a shift state that only the four designations
  // change; it starts as ASCII and holds across line ends.
  std::string iso2022jp() {
    enum class Mode { Ascii, Roman, TwoByte };
    Mode mode = Mode::Ascii;
    std::size_t i = 0;
    while (i < size_) {
      const std::size_t block_end = block_from(i);
      char* w = out_.room(room_for_block(block_end - i));
      while (i < block_end) {
        if (mode == Mode::Ascii && i + 8 <= block_end && ascii8_without_escape(data_ + i)) {
          std::memcpy(w, data_ + i, 8);
          w += 8;
          i += 8;
          continue;
        }
        const unsigned char b = data_[i];
        if (b == 0x1B) {
          const std::string_view escape = bytes_.substr(i, 3);
          if (escape == "\x1B(B") mode = Mode::Ascii;
          else if (escape == "\x1B(J") mode = Mode::Roman;
          else if (escape == "\x1B$@" || escape == "\x1B$B") mode = Mode::TwoByte;
          else fail(w, i);
          i += 3;
        } else if (b >= 0x80) {
          fail(w, i);
        } else if (mode == Mode::TwoByte && b >= 0x20) {
          const std::uint16_t code = i + 1 < size_ ? kIso2022JpJisX0208.find(b, data_[i + 1]) : 0;
          if (code == 0) fail(w, i);
          w = put_utf8(w, code);
          i += 2;
        } else {
          // Controls stay one-byte characters in every mode.
          w = put_utf8(w, mode == Mode::Roman ? kIso2022JpRomanSingle[b] : b);
          ++i;
        }
      }
      out_.wrote_until(w);
    }
    return out_.finish();
  }

 private:
  // The loop of the decoders whose ASCII is always itself, a block at a
  // time: eight ASCII bytes at once, else one character, which `character`
  // writes at w, returning how many bytes it took. (ISO-2022-JP has its own:
  // there ASCII is itself only in one shift state, and sharing this loop
  // measured slower.)
  template <typename Character>
  std::string decode_blocks(Character character) {
    std::size_t i = 0;
    while (i < size_) {
      const std::size_t block_end = block_from(i);
      char* w = out_.room(room_for_block(block_end - i));
      while (i < block_end) {
        if (i + 8 <= block_end && ascii8(data_ + i)) {
          std::memcpy(w, data_ + i, 8);
          w += 8;
          i += 8;
          continue;
        }
        i += character(w, i);
      }
      out_.wrote_until(w);
    }
    return out_.finish();
  }

  std::size_t block_from(std::size_t i) const { return i + std::min(kBlockBytes, size_ - i); }

  [[noreturn]] void fail(char* w, std::size_t offset) {
    out_.wrote_until(w);
    throw_decode_failure(encoding_, bytes_, offset);
  }

  std::string_view bytes_;
  const unsigned char* data_;
  std::size_t size_;
  std::string_view encoding_;
  Utf8Output out_;
};

}  // namespace

std::string decode_japanese(std::string_view bytes, Converter converter, std::string_view encoding,
                            const JobProgress* progress) {
  JapaneseDecoder decoder(bytes, encoding, progress);
  switch (converter) {
    case Converter::Cp932: return decoder.shift_jis(kCp932Single, kCp932Pair);
    case Converter::ShiftJis: return decoder.shift_jis(kShiftJisSingle, kShiftJisPair);
    case Converter::EucJp: return decoder.euc_jp();
    default: return decoder.iso2022jp();
  }
}

}  // namespace sorvane
