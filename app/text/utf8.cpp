#include "text/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace sorvane {
namespace {

// The validator is a shift-based DFA: each byte's table row holds, for every
// state, the next state as a shift amount, so one step is a load and a shift
// and the dependency chain per byte is a single shift. Errors are checked once
// a block; the reject state absorbs, and a slow scan then finds the offset.
enum State : unsigned {
  kAccept,
  kReject,
  kTail1,    // one continuation byte to go
  kTail2,    // two to go
  kAfterE0,  // A0..BF, then one more (no overlong 3-byte forms)
  kAfterED,  // 80..9F, then one more (no surrogates)
  kAfterF0,  // 90..BF, then two more (no overlong 4-byte forms)
  kTail3,    // three to go
  kAfterF4,  // 80..8F, then two more (nothing above U+10FFFF)
  kStateCount
};
constexpr unsigned kBits = 6;

constexpr unsigned next_state(unsigned state, unsigned byte) {
  if (state == kAccept) {
    if (byte < 0x80) return kAccept;
    if (byte < 0xC2) return kReject;
    if (byte < 0xE0) return kTail1;
    if (byte == 0xE0) return kAfterE0;
    if (byte == 0xED) return kAfterED;
    if (byte < 0xF0) return kTail2;
    if (byte == 0xF0) return kAfterF0;
    if (byte < 0xF4) return kTail3;
    if (byte == 0xF4) return kAfterF4;
    return kReject;
  }
  const bool low = byte >= 0x80 && byte <= 0x8F;
  const bool mid = byte >= 0x90 && byte <= 0x9F;
  const bool high = byte >= 0xA0 && byte <= 0xBF;
  const bool any = low || mid || high;
  switch (state) {
    case kTail1: return any ? kAccept : kReject;
    case kTail2: return any ? kTail1 : kReject;
    case kAfterE0: return high ? kTail1 : kReject;
    case kAfterED: return low || mid ? kTail1 : kReject;
    case kAfterF0: return mid || high ? kTail2 : kReject;
    case kTail3: return any ? kTail2 : kReject;
    case kAfterF4: return low ? kTail2 : kReject;
    default: return kReject;
  }
}

constexpr std::array<std::uint64_t, 256> make_table() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned state = 0; state < kStateCount; ++state) {
      table[byte] |= std::uint64_t{next_state(state, byte) * kBits} << (state * kBits);
    }
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kTable = make_table();
constexpr std::uint64_t kStateMask = (1u << kBits) - 1;
constexpr std::size_t kBlock = 16;

// Plain one-sequence-at-a-time scan from a sequence boundary; only run on a
// block the DFA rejected, to name the first byte of the bad sequence.
std::size_t scan_from(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (c < 0xC2) {
      return i;
    } else if (c < 0xE0) {
      length = 2;
    } else if (c < 0xF0) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c < 0xF5) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// Everything before block is valid, so the sequence open at block began at
// most three bytes earlier: the first non-continuation byte from block - 4 on
// is a sequence boundary.
std::size_t locate(const unsigned char* p, std::size_t block, std::size_t n) {
  std::size_t start = block >= 4 ? block - 4 : 0;
  while (start < block && (p[start] & 0xC0) == 0x80) ++start;
  return scan_from(p, start, n);
}

}  // namespace

std::size_t whole_utf8_prefix(std::string_view bytes) noexcept {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    return utf8_length(byte) > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

std::size_t find_invalid_utf8(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  // Only the low kBits bits of state matter; the rest is left over from the
  // row and ignored, which saves a mask on the critical path.
  std::uint64_t state = 0;
  std::size_t i = 0;
  std::size_t block = 0;
  while (i < n) {
    if ((state & kStateMask) == kAccept) {
      while (n - i >= kBlock) {
        std::uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        if ((a | b) & kHighBits) break;
        i += kBlock;
      }
    }
    block = i;
    if (n - i >= kBlock) {
      // A fixed count, so the compiler unrolls it: no loop test per byte.
      for (std::size_t k = 0; k < kBlock; ++k) state = kTable[p[i + k]] >> (state & kStateMask);
      i += kBlock;
    } else {
      for (; i < n; ++i) state = kTable[p[i]] >> (state & kStateMask);
    }
    if ((state & kStateMask) == kReject * kBits) return locate(p, block, n);
  }
  if ((state & kStateMask) != kAccept) return locate(p, block, n);
  return std::string_view::npos;
}

}  // namespace sorvane
