#include "files/damaged_utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/parallel_parts.h"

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

bool ascii8(const char* p) {
  std::uint64_t eight;
  std::memcpy(&eight, p, 8);
  return (eight & 0x8080808080808080ull) == 0;
}

struct Counts {
  std::size_t valid = 0;
  std::size_t broken = 0;
};

Counts count_sequences(std::string_view bytes) {
  Counts counts;
  bool in_broken_run = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      in_broken_run = false;
      // Runs of ASCII (numbers, dates) eight bytes a step.
      for (++i; i + 8 <= bytes.size() && ascii8(bytes.data() + i);) i += 8;
      continue;
    }
    if (const std::size_t n = sequence_at(bytes, i)) {
      ++counts.valid;
      i += n;
      in_broken_run = false;
    } else {
      if (!in_broken_run) ++counts.broken;
      in_broken_run = true;
      ++i;
    }
  }
  return counts;
}

constexpr std::size_t kParallelMinBytes = std::size_t{8} << 20;

}  // namespace

bool is_damaged_utf8(std::string_view bytes) {
  // No sequence spans an ASCII byte, and one ends any broken run: parts
  // that start at one count exactly as one pass over the whole does.
  const std::size_t parts = bytes.size() >= kParallelMinBytes ? available_cores() : 1;
  const std::vector<std::size_t> cuts = cut_points(0, bytes.size(), parts, [&](std::size_t at) {
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80) ++at;
    return at;
  });
  std::vector<Counts> counts(cuts.size() - 1);
  parallel_parts(counts.size(),
                 [&](std::size_t k) { counts[k] = count_sequences(bytes.substr(cuts[k], cuts[k + 1] - cuts[k])); });
  Counts total;
  for (const Counts& c : counts) {
    total.valid += c.valid;
    total.broken += c.broken;
  }
  return total.valid >= 8 && total.valid >= 8 * total.broken;
}

}  // namespace sorvane
