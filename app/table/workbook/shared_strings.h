#pragma once
// The workbook's shared strings, read into one text buffer that later
// becomes the Table's text store, so a shared-string cell costs no copy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/text_readings.h"
#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

struct SharedStrings {
  struct Span {
    std::uint64_t offset;
    std::uint64_t length;
  };
  std::string text;         // every string, one after the other
  std::vector<Span> spans;  // by string index
  TextReadings readings;    // of the strings that carry phonetic runs
};

// Rich-text runs are joined. Phonetic runs (rPh, the kana Japanese Excel
// keeps of typed kanji) are not part of the text; a string that has them
// gets a reading: its text with each run's span (sb to eb, in UTF-16 units)
// replaced by the run's kana.
SharedStrings read_shared_strings(ZipArchive& archive, const std::string& part);

// The UTF-16 code unit of an escape "_xHHHH_" at text[at], or -1 when none
// starts there.
long escaped_unit_at(std::string_view text, std::size_t at);

// Decodes the escapes "_xHHHH_" that workbooks use for characters XML cannot
// carry (a CR is "_x000D_", a literal "_x" is "_x005F_x") in text[from, end),
// in place: the UTF-8 form is never longer than its escape.
void decode_escapes(std::string& text, std::size_t from);

}  // namespace sorvane::workbook
