#include "files/damaged_utf8.h"

#include <cstddef>

namespace sorvane {
namespace {

// The length of the well-formed sequence at bytes[i], or 0.
std::size_t sequence_at(std::string_view bytes, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned lead = b(i);
  std::size_t n = 0;
  unsigned low = 0x80, high = 0xBF;  // bounds of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  if (n == 0 || i + n > bytes.size()) return 0;
  if (b(i + 1) < low || b(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

bool is_damaged_utf8(std::string_view bytes) {
  std::size_t valid = 0;
  std::size_t broken = 0;
  bool in_broken_run = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      in_broken_run = false;
      continue;
    }
    if (const std::size_t n = sequence_at(bytes, i)) {
      ++valid;
      i += n;
      in_broken_run = false;
    } else {
      if (!in_broken_run) ++broken;
      in_broken_run = true;
      ++i;
    }
  }
  return valid >= 8 && valid >= 8 * broken;
}

}  // namespace sorvane
