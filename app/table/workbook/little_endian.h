#pragma once
// Little-endian integers at a byte offset of binary data. The caller has
// checked that the bytes are there.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace sorvane::workbook {

inline std::uint16_t le16(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t le32(std::string_view data, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline std::uint64_t le64(std::string_view data, std::size_t at) {
  return std::uint64_t{le32(data, at)} | std::uint64_t{le32(data, at + 4)} << 32;
}

inline double le_double(std::string_view data, std::size_t at) {
  const std::uint64_t bits = le64(data, at);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace sorvane::workbook
