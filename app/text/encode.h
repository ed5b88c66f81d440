#pragma once
// Strict character encoding from UTF-8 into every encoding the decoders
// read. A character the encoding cannot hold is never replaced: encoding
// stops in front of it and says so. What an encoder writes, the decoder of
// the same name reads back as the same text, except six symbols that
// Windows and JIS X 0208 give different code points (～ U+FF5E and 〜 U+301C,
// － U+FF0D and − U+2212, ∥ U+2225 and ‖ U+2016, ￠ U+FFE0 and ¢ U+00A2,
// ￡ U+FFE1 and £ U+00A3, ￢ U+FFE2 and ¬ U+00AC): an encoding that holds
// only one of a pair writes the other as that one, as Japanese converters do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The byte forms text can be written in.
enum class Encoding : std::uint8_t { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Cp932, ShiftJis, EucJp, Iso2022Jp };

// The encoding a decoder name writes, and whether that name stands for text
// that starts with a byte-order mark: "utf-8-sig", "utf-16" and "utf-32"
// (the last two little-endian, as Windows writes them) do; "utf-8",
// "utf-16le", "utf-16be", "cp932", "shift_jis", "euc-jp" and "iso-2022-jp"
// do not. nullopt for any other name.
struct EncodingChoice {
  Encoding encoding;
  bool byte_order_mark;
  friend bool operator==(const EncodingChoice&, const EncodingChoice&) = default;
};
std::optional<EncodingChoice> encoding_by_name(std::string_view name);

// The decoder name that reads what the encoding writes, without a mark:
// "utf-8", "utf-16le", …, "cp932".
std::string_view encoding_name(Encoding encoding);

// The byte-order mark of a Unicode encoding; empty for the others.
std::string_view byte_order_mark(Encoding encoding);

// Writes UTF-8 text in one encoding, piece by piece. The text must be valid
// UTF-8 (as every decoder gives it). ISO-2022-JP's shift state carries from
// one piece to the next; every other encoding writes each character alone.
class Encoder {
 public:
  explicit Encoder(Encoding encoding) noexcept : encoding_(encoding) {}

  // The most bytes encode() and finish() write for text_size bytes of text.
  static constexpr std::size_t max_output(std::size_t text_size) { return 4 * text_size + 3; }

  struct Result {
    std::size_t read;  // bytes of text encoded
    char* end;         // the end of what was written
    bool unencodable;  // reading stopped in front of a character the encoding cannot hold
  };
  // Writes text at out, which has room for max_output(text.size()) bytes.
  // Reads whole characters: one cut off at the end of text is left unread
  // for the next call, as is everything from an unencodable character on.
  Result encode(std::string_view text, char* out);

  // Ends the text (ISO-2022-JP returns to ASCII); returns the end.
  char* finish(char* out);

 private:
  Encoding encoding_;
  std::uint8_t shift_ = 0;  // ISO-2022-JP: 0 ASCII, 1 JIS X 0201 Roman, 2 JIS X 0208
};

// The offset in text of the first character the encoding cannot hold, npos
// when it holds them all.
std::size_t find_unencodable(std::string_view text, Encoding encoding);

// The whole text in the encoding, without a byte-order mark; nullopt when
// it holds a character the encoding cannot hold.
std::optional<std::string> encode_text(std::string_view text, Encoding encoding);

}  // namespace sorvane
