#include "table/workbook/biff_strings.h"

#include "common/errors.h"
#include "table/table_messages.h"
#include "text/decode.h"

namespace sorvane::workbook {
namespace {

// Windows-1252's characters at 0x80–0x9F (0 where it has none); the other
// bytes are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The decoder's name for the code pages it reads.
const char* decoder_for(unsigned code_page) {
  switch (code_page) {
    case 932: return "cp932";
    case 1200: return "utf-16le";
    case 20932:
    case 51932: return "euc-jp";
    case 50220:
    case 50221:
    case 50222: return "iso-2022-jp";
    case 65001: return "utf-8";
    default: return nullptr;
  }
}

bool is_ascii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

ContinuedReader::ContinuedReader(std::vector<std::string_view> parts, std::string what)
    : parts_(std::move(parts)), what_(std::move(what)) {
  if (parts_.empty()) parts_.emplace_back();
}

bool ContinuedReader::at_end() const {
  for (std::size_t p = part_, at = at_; p < parts_.size(); ++p, at = 0)
    if (at < parts_[p].size()) return false;
  return true;
}

bool ContinuedReader::next_part() {
  while (part_ + 1 < parts_.size()) {
    ++part_;
    at_ = 0;
    if (!parts_[part_].empty()) return true;
  }
  return false;
}

std::uint8_t ContinuedReader::take() {
  if (at_ >= parts_[part_].size() && !next_part()) throw RuntimeFailure(table_messages::truncated(what_));
  return static_cast<std::uint8_t>(parts_[part_][at_++]);
}

std::uint8_t ContinuedReader::byte() { return take(); }

std::uint16_t ContinuedReader::u16() {
  const std::uint16_t low = take();
  return static_cast<std::uint16_t>(low | take() << 8);
}

std::uint32_t ContinuedReader::u32() {
  const std::uint32_t low = u16();
  return low | std::uint32_t{u16()} << 16;
}

void ContinuedReader::skip(std::uint64_t count) {
  while (count > 0) {
    if (at_ >= parts_[part_].size() && !next_part()) throw RuntimeFailure(table_messages::truncated(what_));
    const std::uint64_t here = std::min<std::uint64_t>(count, parts_[part_].size() - at_);
    at_ += here;
    count -= here;
  }
}

void ContinuedReader::characters(std::uint32_t count, bool high_bytes, std::string& out) {
  char32_t pending_high = 0;  // a high surrogate waiting for its low half
  const auto put = [&](char16_t c) {
    if (pending_high && c >= 0xDC00 && c <= 0xDFFF) {
      append_utf8(0x10000 + ((pending_high - 0xD800) << 10) + (c - 0xDC00), out);
      pending_high = 0;
      return;
    }
    if (pending_high) append_utf8(0xFFFD, out);  // a lone surrogate cannot be UTF-8
    pending_high = 0;
    if (c >= 0xD800 && c <= 0xDBFF) pending_high = c;
    else append_utf8(c >= 0xDC00 && c <= 0xDFFF ? 0xFFFD : c, out);
  };
  while (count > 0) {
    if (at_ >= parts_[part_].size()) {
      // The characters go on in the next CONTINUE, which says afresh
      // whether they are compressed.
      if (!next_part()) throw RuntimeFailure(table_messages::truncated(what_));
      high_bytes = (take() & 1) != 0;
      continue;
    }
    const std::string_view part = parts_[part_];
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    if (high_bytes) {
      if (part.size() - at_ < 2) throw RuntimeFailure(table_messages::characters_truncated(what_));
      put(static_cast<char16_t>(p[at_] | p[at_ + 1] << 8));
      at_ += 2;
    } else {
      put(p[at_++]);
    }
    --count;
  }
  if (pending_high) append_utf8(0xFFFD, out);
}

void ContinuedReader::unicode_string(unsigned count_bytes, bool extended, std::string& out) {
  const std::uint32_t count = count_bytes == 1 ? byte() : u16();
  const std::uint8_t flags = byte();
  std::uint32_t runs = 0;
  std::uint32_t phonetic_bytes = 0;
  if (extended && (flags & 0x08)) runs = u16();
  if (extended && (flags & 0x04)) phonetic_bytes = u32();
  characters(count, (flags & 0x01) != 0, out);
  skip(std::uint64_t{runs} * 4);
  skip(phonetic_bytes);
}

void CodePageText::append(std::string_view bytes, std::string& out) const {
  if (is_ascii(bytes)) {
    out.append(bytes);
    return;
  }
  switch (code_page_) {
    case 1252:
    case 32769:  // Windows-1252 as older versions number it
    case 28591:  // Latin-1, which differs only in C1 controls nobody writes
    case 367:
    case 20127:  // ASCII, read leniently as Windows-1252
      for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        if (b >= 0x80 && b < 0xA0 && code_page_ != 28591) c = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
        append_utf8(c, out);
      }
      return;
    default: break;
  }
  const char* decoder = decoder_for(code_page_);
  if (!decoder) throw RuntimeFailure(table_messages::code_page_unsupported(code_page_));
  try {
    out += decode(bytes, decoder);
  } catch (const DecodeFailure& e) {
    throw RuntimeFailure(table_messages::code_page_undecodable(code_page_, e.what()));
  }
}

}  // namespace sorvane::workbook
