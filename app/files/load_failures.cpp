#include "files/load_failures.h"

#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>

#include "files/files_messages.h"
#include "files/wide_text_check.h"

namespace sorvane {
namespace {

constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

std::size_t code_unit_size(std::string_view encoding) {
  if (encoding == "utf-32") return 4;
  return is_wide_encoding(encoding) ? 2 : 1;
}

// The code unit at p in the encoding's byte order ("utf-16" and "utf-32"
// without a byte-order mark are little-endian, as the decoder reads them).
std::uint32_t unit_at(std::string_view bytes, std::size_t p, std::size_t width, bool big_endian) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < width; ++k) {
    const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[p + k]));
    v |= big_endian ? b << (8 * (width - 1 - k)) : b << (8 * k);
  }
  return v;
}

bool big_endian_reading(std::string_view bytes, std::string_view encoding) {
  if (encoding == "utf-16be") return true;
  if (encoding == "utf-16") return bytes.starts_with("\xFE\xFF");
  if (encoding == "utf-32") return bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
  return false;
}

// The invalid sequence as it shows: for UTF-8 its lead byte and the
// continuation bytes after it, for a wide encoding its code unit, otherwise
// its first byte and the byte after it when that is no plain text.
std::string shown_bytes(std::string_view bytes, std::size_t offset, std::string_view encoding) {
  std::size_t end = offset + 1;
  if (encoding == "utf-8" || encoding == "utf-8-sig") {
    while (end < bytes.size() && end < offset + 4 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
  } else if (is_wide_encoding(encoding)) {
    end = offset + code_unit_size(encoding);
  } else if (offset + 1 < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[offset + 1]);
    if (next >= 0x7F || (next < 0x20 && next != '\n' && next != '\r' && next != '\t')) end = offset + 2;
  }
  std::string shown;
  for (std::size_t i = offset; i < end && i < bytes.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", shown.empty() ? "" : " ",
                  static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    shown += hex;
  }
  return shown;
}

std::string shown_name(std::string_view encoding) {
  return encoding == "utf-8-sig" ? std::string("utf-8") : std::string(encoding);
}

}  // namespace

std::size_t line_at_byte(std::string_view bytes, std::size_t offset, std::string_view encoding) {
  const std::size_t width = code_unit_size(encoding);
  const bool big = big_endian_reading(bytes, encoding);
  std::size_t line = 1;
  offset = std::min(offset, bytes.size());
  for (std::size_t p = 0; p + width <= offset; p += width) {
    const std::uint32_t unit = width == 1 ? static_cast<unsigned char>(bytes[p]) : unit_at(bytes, p, width, big);
    if (unit == '\n') {
      ++line;
    } else if (unit == '\r') {
      const bool lf_next = p + 2 * width <= bytes.size() &&
                           (width == 1 ? bytes[p + 1] == '\n' : unit_at(bytes, p + width, width, big) == '\n');
      if (!lf_next) ++line;
    }
  }
  return line;
}

std::string explain_decode_failure(std::string_view bytes, const DecodeFailure& failure) {
  return files_messages::undecodable_at_line(line_at_byte(bytes, failure.offset(), failure.encoding()),
                                             shown_name(failure.encoding()),
                                             shown_bytes(bytes, failure.offset(), failure.encoding()));
}

void LoadFailures::decode_failed(std::string_view bytes, const DecodeFailure& failure) {
  // Without a byte-order mark, or the NUL bytes of UTF-16 text, a wide
  // reading is a last resort: how far it got says nothing about the file.
  const bool last_resort = is_wide_encoding(failure.encoding()) && !has_wide_bom(bytes, failure.encoding()) &&
                           !matches_utf16_nul_pattern(bytes.substr(0, 50000), failure.encoding());
  attempts_.push_back({last_resort ? Kind::NotTable : Kind::Decode, failure.encoding(),
                       last_resort ? 0 : failure.offset(), explain_decode_failure(bytes, failure)});
}

void LoadFailures::parse_failed(std::string encoding, std::string explanation) {
  attempts_.push_back({Kind::Parse, std::move(encoding), kWholeFile, std::move(explanation)});
}

std::string LoadFailures::trial_failed(const std::string& encoding, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ResourceFailure&) {
    throw;
  } catch (const RuntimeFailure& e) {
    parse_failed(encoding, e.what());
    return e.what();
  } catch (const std::bad_alloc&) {
    throw ResourceFailure(files_messages::text_out_of_memory());
  } catch (const std::length_error&) {
    throw ResourceFailure(files_messages::text_out_of_memory());
  }
}

void LoadFailures::discarded(std::string encoding) {
  attempts_.push_back({Kind::Discarded, std::move(encoding), kWholeFile, files_messages::no_separator_found()});
}

void LoadFailures::not_a_table(std::string encoding, std::string explanation) {
  attempts_.push_back({Kind::NotTable, std::move(encoding), 0, std::move(explanation)});
}

const LoadFailures::Attempt* LoadFailures::best_attempt() const {
  const Attempt* best = nullptr;
  for (const Attempt& a : attempts_) {
    if (best == nullptr || (best->kind == Kind::NotTable && a.kind != Kind::NotTable) ||
        (a.kind != Kind::NotTable && a.progress > best->progress)) {
      best = &a;
    }
  }
  return best;
}

std::optional<std::string> LoadFailures::best() const {
  const Attempt* a = best_attempt();
  if (a == nullptr) return std::nullopt;
  return a->explanation;
}

std::optional<std::string> LoadFailures::undecodable_encoding() const {
  const Attempt* a = best_attempt();
  if (a == nullptr || a->kind != Kind::Decode) return std::nullopt;
  return a->encoding;
}

}  // namespace sorvane
