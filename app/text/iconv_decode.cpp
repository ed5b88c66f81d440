// The non-UTF-8 decoders run on the C library's iconv, whose tables agree
// with the meaning of our encoding names once a few differences are mended
// here (see adjust(), the Windows-31J single bytes and the ISO-2022-JP scan).

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <system_error>
#include <vector>

#include "common/job_progress.h"
#include "text/decode_internal.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

// iconv writes code points in chunks that are then written out as UTF-8.
// Where wchar_t holds UCS-4 (glibc), it is iconv's internal form and the
// conversion takes one step instead of two: 1.5 times faster for CP932.
#if defined(__STDC_ISO_10646__) && WCHAR_MAX > 0xFFFF
using Unit = wchar_t;
constexpr const char* kUnicodeOut = "WCHAR_T";
#else
using Unit = char32_t;
constexpr const char* kUnicodeOut = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
#endif
constexpr std::size_t kChunkUnits = std::size_t{1} << 15;
constexpr std::size_t kScanBlock = std::size_t{1} << 16;
constexpr std::size_t kFillAhead = std::size_t{1} << 20;

// The byte-order-mark variants are never used: a reused descriptor keeps the
// previous input's byte order, so the caller picks the fixed-order one.
const char* iconv_name(Converter converter) {
  switch (converter) {
    case Converter::Utf16Le: return "UTF-16LE";
    case Converter::Utf16Be: return "UTF-16BE";
    case Converter::Utf32Le: return "UTF-32LE";
    case Converter::Utf32Be: return "UTF-32BE";
    case Converter::Cp932: return "CP932";
    case Converter::ShiftJis: return "SHIFT_JIS";
    case Converter::EucJp: return "EUC-JP";
    case Converter::Iso2022Jp: return "ISO-2022-JP";
  }
  return "";
}

class Iconv {
 public:
  Iconv(Converter converter, std::string_view encoding) : cd_(iconv_open(kUnicodeOut, iconv_name(converter))) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::system_error(errno, std::generic_category(),
                              "文字コード '" + std::string(encoding) + "' の変換を用意できませんでした");
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  struct Result {
    std::size_t consumed;
    std::size_t produced;  // units
    int error;             // errno, or 0 when all input was converted
  };

  Result convert(const char* in, std::size_t in_size, Unit* out, std::size_t out_units) {
    char* in_ptr = const_cast<char*>(in);  // iconv's signature; it only reads
    std::size_t in_left = in_size;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = out_units * sizeof(Unit);
    const std::size_t r = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
    const int error = r == static_cast<std::size_t>(-1) ? errno : 0;
    return {in_size - in_left, out_units - out_left / sizeof(Unit), error};
  }

 private:
  iconv_t cd_;
};

// Windows-31J single bytes that glibc rejects but Windows decodes.
char32_t cp932_single_byte(unsigned char byte) {
  switch (byte) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
  }
}

bool is_iso2022jp_designation(std::string_view escape) {
  return escape == "\x1B(B" || escape == "\x1B(J" || escape == "\x1B$@" || escape == "\x1B$B";
}

class Decoder {
 public:
  Decoder(std::string_view bytes, Converter converter, std::string_view encoding, const JobProgress* progress)
      : progress_(progress), bytes_(bytes), converter_(converter), encoding_(encoding), iconv_(converter, encoding) {}

  std::string run(std::size_t start) {
    const std::size_t rest = bytes_.size() - start;
    // Every character takes at least one byte, so short inputs need no more.
    chunk_.resize(std::min(kChunkUnits, rest + 1));
    // Reserved, not filled: a rejected input costs only what was decoded.
    out_.reserve(rest + rest / 2 + 16);
    std::size_t pos = start;
    if (converter_ == Converter::Iso2022Jp) {
      convert_iso2022jp(pos);
    } else {
      convert(pos, bytes_.size(), true);
    }
    out_.resize(written_);
    return std::move(out_);
  }

 private:
  // glibc passes escapes it does not know through as text, and SPACE and
  // DEL between two-byte characters; neither is ISO-2022-JP. A scan ahead of
  // iconv, one block at a time, finds the first of them; iconv converts up
  // to it and keeps its shift state from block to block.
  void convert_iso2022jp(std::size_t& pos) {
    const std::size_t end = bytes_.size();
    std::size_t scanned = pos;
    bool two_byte = false;
    while (scanned < end) {
      const std::size_t bad = scan_iso2022jp(scanned, std::min(end, scanned + kScanBlock), two_byte);
      if (bad != std::string_view::npos) {
        convert(pos, bad, true);
        throw_decode_failure(encoding_, bytes_, bad);
      }
      convert(pos, scanned, scanned == end);
    }
  }

  // Scans from `from` to at least `to` (further when an escape crosses it),
  // leaving `from` where it stopped; returns the first byte that is no
  // ISO-2022-JP, or npos.
  std::size_t scan_iso2022jp(std::size_t& from, std::size_t to, bool& two_byte) const {
    std::size_t i = from;
    while (i < to) {
      if (!two_byte) {
        const void* escape = std::memchr(bytes_.data() + i, 0x1B, to - i);
        if (escape == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(escape) - bytes_.data());
      }
      const char c = bytes_[i];
      if (c == 0x1B) {
        if (!is_iso2022jp_designation(bytes_.substr(i, 3))) return i;
        two_byte = bytes_[i + 1] == '$';
        i += 3;
      } else if (c == 0x20 || c == 0x7F) {
        return i;
      } else {
        ++i;
      }
    }
    from = std::max(i, to);
    return std::string_view::npos;
  }

  // Converts from pos up to end. When more input follows (final is false),
  // a character cut at end is left for the next call.
  void convert(std::size_t& pos, std::size_t end, bool final) {
    while (pos < end) {
      throw_if_cancelled(progress_);
      const std::size_t chunk_start = pos;
      const Iconv::Result r = iconv_.convert(bytes_.data() + pos, end - pos, chunk_.data(), chunk_.size());
      pos += r.consumed;
      adjust(chunk_start, r.produced);
      emit(chunk_.data(), r.produced);
      if (r.error == 0 || (r.error == E2BIG && r.produced > 0)) continue;
      if (r.error == EINVAL && !final) return;
      if (r.error == EILSEQ && converter_ == Converter::Cp932) {
        const char32_t single = cp932_single_byte(static_cast<unsigned char>(bytes_[pos]));
        if (single != 0) {
          emit(&single, 1);
          ++pos;
          continue;
        }
      }
      if (r.error == EILSEQ || r.error == EINVAL) throw_decode_failure(encoding_, bytes_, pos);
      throw std::system_error(r.error, std::generic_category(),
                              "文字コード '" + std::string(encoding_) + "' の変換に失敗しました");
    }
  }

  // Where glibc's tables differ from the meaning of the name.
  void adjust(std::size_t chunk_start, std::size_t produced) {
    Unit* units = chunk_.data();
    if (converter_ == Converter::ShiftJis) {
      // Only the single bytes 0x5C and 0x7E give these two; Shift_JIS here
      // keeps ASCII's backslash and tilde.
      for (std::size_t i = 0; i < produced; ++i) {
        if (units[i] == 0x00A5) units[i] = 0x005C;
        if (units[i] == 0x203E) units[i] = 0x007E;
      }
    } else if (converter_ == Converter::EucJp) {
      for (std::size_t i = 0; i < produced; ++i) {
        // glibc passes the single bytes 0x80-0x9F through as C1 controls;
        // they are not EUC-JP. (0x8E and 0x8F never come out alone.)
        if (units[i] >= 0x80 && units[i] <= 0x9F) throw_decode_failure(encoding_, bytes_, locate(chunk_start, i));
        // Only 8F A2 B7 (JIS X 0212 tilde) gives U+FF5E.
        if (units[i] == 0xFF5E) units[i] = 0x007E;
      }
    }
  }

  // The input offset of the characters-th character converted from
  // chunk_start, found by converting again with room for only that many.
  // Used for EUC-JP, which has no shift state.
  std::size_t locate(std::size_t chunk_start, std::size_t characters) const {
    if (characters == 0) return chunk_start;
    Iconv again(converter_, encoding_);
    std::vector<Unit> scratch(characters);
    const Iconv::Result r = again.convert(bytes_.data() + chunk_start, bytes_.size() - chunk_start,
                                          scratch.data(), scratch.size());
    return chunk_start + r.consumed;
  }

  template <typename Char>
  void emit(const Char* units, std::size_t count) {
    const std::size_t needed = written_ + count * 4;
    if (out_.size() < needed) {
      // Filled a little ahead of the writing, within the reserved room while
      // it lasts, so no memory is touched that the text will not use.
      std::size_t grown = needed + kFillAhead;
      if (needed <= out_.capacity()) grown = std::min(grown, out_.capacity());
      out_.resize(grown);
    }
    char* const base = out_.data();
    char* w = base + written_;
    for (std::size_t i = 0; i < count; ++i) w = put_utf8(w, static_cast<char32_t>(units[i]));
    written_ = static_cast<std::size_t>(w - base);
  }

  const JobProgress* progress_;
  std::string_view bytes_;
  Converter converter_;
  std::string_view encoding_;
  Iconv iconv_;
  std::vector<Unit> chunk_;
  std::string out_;
  std::size_t written_ = 0;
};

}  // namespace

std::string decode_with_iconv(std::string_view bytes, std::size_t start, Converter converter,
                              std::string_view encoding, const JobProgress* progress) {
  return Decoder(bytes, converter, encoding, progress).run(start);
}

}  // namespace sorvane
