#pragma once
// The strings of BIFF records. BIFF8 keeps them as UTF-16, or as "compressed"
// Latin-1 when no character needs a high byte, and long ones run on into the
// CONTINUE records that follow, each of which then starts with a new flags
// byte. BIFF5 keeps them as bytes in the workbook's code page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::workbook {

// Reads a record body and the bodies of the CONTINUE records after it as one
// sequence of bytes, except that characters of a string continue after a
// flags byte. Running past the last body fails with RuntimeFailure("{what}
// が途中で切れています").
class ContinuedReader {
 public:
  ContinuedReader(std::vector<std::string_view> parts, std::string what);

  bool at_end() const;
  std::uint8_t byte();
  std::uint16_t u16();
  std::uint32_t u32();
  void skip(std::uint64_t count);

  // A BIFF8 string whose character count is `count` bytes wide (1 or 2):
  // XLUnicodeString, or with `extended` XLUnicodeRichExtendedString, whose
  // rich-text runs and phonetic data are skipped. Appends its UTF-8 form.
  void unicode_string(unsigned count_bytes, bool extended, std::string& out);

 private:
  std::uint8_t take();
  bool next_part();
  void characters(std::uint32_t count, bool high_bytes, std::string& out);

  std::vector<std::string_view> parts_;
  std::string what_;
  std::size_t part_ = 0;
  std::size_t at_ = 0;
};

// Appends code point `c` as UTF-8.
void append_utf8(char32_t c, std::string& out);

// BIFF5 text in the workbook's code page (the CODEPAGE record).
class CodePageText {
 public:
  explicit CodePageText(unsigned code_page = 1252) : code_page_(code_page) {}
  unsigned code_page() const { return code_page_; }
  // Appends the UTF-8 form of `bytes`; fails with RuntimeFailure for bytes
  // that are invalid in the code page or a code page we cannot read.
  void append(std::string_view bytes, std::string& out) const;

 private:
  unsigned code_page_;
};

}  // namespace sorvane::workbook
